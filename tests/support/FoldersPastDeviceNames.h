#pragma once
// Folders made, and removed with the files in them, past the parse of device names ("\\?\"), as
// folders made on the Linux side are: a path whose last name is a folder named as a device (Aux,
// nul.x, CONIN$) reaches the device, which may never answer, so neither a plain path nor the
// standard library (which asks about every entry it removes) may touch such a folder. Each folder
// goes, with the files the test or the code under test wrote into it, last made first, when the
// object goes.
#include <windows.h>

#include <string>
#include <vector>

class CFoldersPastDeviceNames
{
public:
    CFoldersPastDeviceNames() = default;
    ~CFoldersPastDeviceNames()
    {
        for (auto folder = fFolders.rbegin(); folder != fFolders.rend(); ++folder)
        {
            RemoveFilesIn(*folder);
            RemoveDirectoryW(folder->c_str());
        }
    }
    CFoldersPastDeviceNames(const CFoldersPastDeviceNames&) = delete;
    CFoldersPastDeviceNames& operator=(const CFoldersPastDeviceNames&) = delete;

    // A folder at the absolute Windows path, given without its closing "\"; its folder must be
    // there. Answers whether it was made.
    bool Make(const std::wstring& path)
    {
        fFolders.push_back(kPastDeviceNames + path);
        return CreateDirectoryW(fFolders.back().c_str(), nullptr) != FALSE;
    }

private:
    static constexpr const wchar_t* kPastDeviceNames = L"\\\\?\\";

    static void RemoveFilesIn(const std::wstring& folder)
    {
        WIN32_FIND_DATAW entry;
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do
        {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + entry.cFileName).c_str());
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }

    std::vector<std::wstring> fFolders;
};
