#include "app/CarriedPaths.h"

#include "app/SenderOutput.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace NSVantleApp
{
namespace
{
// The path in the ANSI code page, when each of its characters has its own form there.
bool ToCodePage(const std::wstring& path, std::string& narrow)
{
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), int(path.size()),
                                         nullptr, 0, nullptr, &lost);
    if (size <= 0 || lost)
        return false;
    narrow.assign(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), int(path.size()), narrow.data(), size,
                        nullptr, &lost);
    return !lost;
}

// The path with each of its names in long form, as the system names the items it lists; the
// path as it is when the system cannot say.
std::wstring LongPath(const std::wstring& path)
{
    const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
    std::wstring longPath(size_t(size) + 1, L'\0');
    const DWORD length =
        size == 0 ? 0 : GetLongPathNameW(path.c_str(), longPath.data(), DWORD(longPath.size()));
    if (length == 0 || length >= longPath.size())
        return path;
    longPath.resize(length);
    return longPath;
}

// The folder's path as the request carries it: in the receiver's ANSI code page, and shorter
// than MAX_PATH, which the receiver's paths are. A path that is not so is handed over in its
// short form, where the file system gives one. Empty, with the reason printed, when neither will do.
// The program finds a folder and every item in it by the paths the system gives them, which spell
// each name in long form and stop below MAX_PATH: a folder whose long path reaches MAX_PATH is out
// of its reach whatever form it is handed over in (in short form, the program finds no item of
// it), so it is refused before any request is made.
std::string CarriedPath(const std::wstring& path)
{
    const std::wstring longPath = LongPath(path);
    if (longPath.size() >= MAX_PATH)
    {
        Print(L"failure: the folder " + longPath + L" cannot be packed: its path has " +
              std::to_wstring(longPath.size()) +
              L" characters, and Vantle Packer reaches folders and files only by paths of fewer than " +
              std::to_wstring(MAX_PATH) + L"; move or rename it so that its path is shorter");
        return {};
    }
    std::string narrow;
    if (path.size() < MAX_PATH && ToCodePage(path, narrow))
        return narrow;
    std::wstring shortPath(path.size() + 1, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), DWORD(shortPath.size()));
    if (length == 0 || length >= shortPath.size())
    {
        Print(L"failure: the folder " + path + L" has no short name, and its path " +
              (path.size() < MAX_PATH ? L"holds characters that the program's code page cannot carry"
                                      : L"is too long for the program"));
        return {};
    }
    shortPath.resize(length);
    if (shortPath.size() >= MAX_PATH || !ToCodePage(shortPath, narrow))
    {
        Print(L"failure: the folder " + path + L" cannot be handed to the program: even its short path " +
              shortPath +
              (shortPath.size() >= MAX_PATH ? L" is too long"
                                            : L" holds characters its code page cannot carry"));
        return {};
    }
    Print(L"note: the folder " + path + L" is handed to the program as " + shortPath);
    return narrow;
}

// The folder as given, up to the first name on its way (itself included) that ends in a blank or
// a dot, as a name made on the Linux side may; empty when none does. No Windows path reaches such
// a folder: the platform drops those characters from a name (its full path already has), and the
// path leads to another folder or none.
std::wstring FolderOfNameEndingInBlankOrDot(const std::wstring& folder)
{
    std::wstring given = folder;
    std::replace(given.begin(), given.end(), L'/', L'\\');
    for (std::size_t start = 0; start < given.size();)
    {
        const std::size_t end = std::min(given.find(L'\\', start), given.size());
        const std::wstring_view name = std::wstring_view(given).substr(start, end - start);
        if (!name.empty() && name != L"." && name != L".." && (name.back() == L' ' || name.back() == L'.'))
            return given.substr(0, end);
        start = end + 1;
    }
    return {};
}
} // namespace

std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size_t(size) + 1, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr));
    return full;
}

std::wstring FolderPrefix(const std::wstring& folder)
{
    return folder.empty() || folder.back() == L'\\' ? folder : folder + L'\\';
}

std::wstring FolderFullPath(const std::wstring& folder)
{
    std::wstring full = FullPath(FolderPrefix(folder));
    const bool root = full.size() <= 3 || full[full.size() - 2] == L':';
    if (!root && !full.empty() && full.back() == L'\\')
        full.pop_back();
    return full;
}

std::string CarriedFolderPath(const std::wstring& folder)
{
    const std::wstring unreached = FolderOfNameEndingInBlankOrDot(folder);
    if (!unreached.empty())
    {
        Print(L"failure: the folder " + folder + L" cannot be packed: the name of the folder " + unreached +
              L" ends in " + (unreached.back() == L' ' ? L"a blank" : L"a dot") +
              L", which Windows drops from a path, so that Vantle Packer cannot reach it; rename it");
        return {};
    }
    return CarriedPath(FolderFullPath(folder));
}
} // namespace NSVantleApp
