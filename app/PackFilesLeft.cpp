#include "app/PackFilesLeft.h"

#include <charconv>

namespace NSVantleApp
{
namespace
{
// The identity of the file now; nullopt when it is gone or cannot be opened. Opened for its
// attributes alone, which a pack's share modes never refuse.
std::optional<TFileIdentity> IdentityOf(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!read)
        return std::nullopt;
    return TFileIdentity{information.dwVolumeSerialNumber,
                         u64(information.nFileIndexHigh) << 32 | information.nFileIndexLow,
                         u64(information.nFileSizeHigh) << 32 | information.nFileSizeLow};
}

bool SameName(const std::wstring& name, const std::wstring& other)
{
    return CompareStringOrdinal(name.c_str(), int(name.size()), other.c_str(), int(other.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether the file of the name in the folder now is one the folder held before; a file that
// cannot be told by its identity, now or in the note, is not taken for a new one.
bool WasThereBefore(const std::wstring& folder, const std::wstring& name, const TFolderNote& before)
{
    const std::optional<TFileIdentity> now = IdentityOf(folder + name);
    if (!now)
        return true;
    for (const TNotedFile& noted : before)
        if (SameName(noted.fName, name) && (noted.fIdentity == *now || noted.fIdentity.fIndex == 0))
            return true;
    return false;
}

std::optional<std::wstring> FromUTF8(const std::string& utf8)
{
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::wstring text(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), text.data(), size);
    return text;
}

// One number of a note's line and the space after it; false when there is none.
template <typename TNumber> bool ReadNumber(const char*& position, const char* end, TNumber& number)
{
    const auto [after, error] = std::from_chars(position, end, number);
    if (error != std::errc() || after == position || after == end || *after != ' ')
        return false;
    position = after + 1;
    return true;
}

std::optional<TNotedFile> ReadNotedFile(const std::string& line)
{
    TNotedFile noted;
    const char* position = line.data();
    const char* end = line.data() + line.size();
    if (!ReadNumber(position, end, noted.fIdentity.fVolume) ||
        !ReadNumber(position, end, noted.fIdentity.fIndex) ||
        !ReadNumber(position, end, noted.fIdentity.fSize))
        return std::nullopt;
    const std::optional<std::wstring> name = FromUTF8(std::string(position, end));
    if (!name)
        return std::nullopt;
    noted.fName = *name;
    return noted;
}
} // namespace

std::string ToUTF8(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

TFolderNote NoteFolderFiles(const std::wstring& folder)
{
    TFolderNote note;
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW((folder + L"*").c_str(), &found);
    // A folder that cannot be listed holds nothing a pack could replace.
    if (listing == INVALID_HANDLE_VALUE)
        return note;
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            note.push_back({found.cFileName, IdentityOf(folder + found.cFileName).value_or(TFileIdentity{})});
    while (FindNextFileW(listing, &found));
    FindClose(listing);
    return note;
}

bool WriteFolderNote(const TFolderNote& note, const std::wstring& path)
{
    std::string text;
    for (const TNotedFile& noted : note)
        text += std::to_string(noted.fIdentity.fVolume) + " " + std::to_string(noted.fIdentity.fIndex) + " " +
                std::to_string(noted.fIdentity.fSize) + " " + ToUTF8(noted.fName) + "\n";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool wrote =
        WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    return CloseHandle(file) && wrote;
}

std::optional<TFolderNote> ReadFolderNote(const std::wstring& path)
{
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    TFolderNote note;
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return std::nullopt;
        const std::optional<TNotedFile> noted = ReadNotedFile(text.substr(start, end - start));
        if (!noted)
            return std::nullopt;
        note.push_back(*noted);
        start = end + 1;
    }
    return note;
}

TPackFiles FindPackFiles(const std::wstring& package, const TFolderNote& before,
                         const std::wstring& outputFolder)
{
    TPackFiles files;
    if (GetFileAttributesW((outputFolder + package).c_str()) != INVALID_FILE_ATTRIBUTES &&
        !WasThereBefore(outputFolder, package, before))
        files.fPackage = package;
    const std::wstring stem = package.ends_with(L".vtl") ? package.substr(0, package.size() - 4) : package;
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW((outputFolder + stem + L" packing log *.txt").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return files;
    do
        if (!WasThereBefore(outputFolder, found.cFileName, before))
            files.fLogs.push_back(found.cFileName);
    while (FindNextFileW(listing, &found));
    FindClose(listing);
    return files;
}

TPackLeft FindPackLeft(const std::wstring& package, const TFolderNote& before,
                       const std::wstring& outputFolder)
{
    TPackLeft left{FindPackFiles(package, before, outputFolder), std::wstring()};
    if (!left.fFiles.fPackage.empty())
        // A program ended just before its log took its name leaves only the log's hidden draft,
        // which the next pack deletes.
        left.fHolds = L"the output folder holds the new package " + package +
                      (left.fFiles.fLogs.empty() ? L" but no log of its pack" : L" and its log");
    else if (GetFileAttributesW((outputFolder + package).c_str()) != INVALID_FILE_ATTRIBUTES)
        left.fHolds = L"the output folder holds the earlier " + package + L", which its pack did not replace";
    else
        left.fHolds = L"its pack put no " + package + L" in the output folder";
    return left;
}
} // namespace NSVantleApp
