/*
 * Lists a folder's files with their identities and carries such lists to and from a text file.
 * Writing builds the whole text first and then stores it in one call; reading loads the whole file
 * and parses it line by line. The reader is strict: one malformed line rejects the entire note, so
 * a caller gets either the full list or none.
 */
#include "app/FolderNote.h"

#include <windows.h>

#include <charconv>

namespace NSVantleApp
{
namespace
{
std::optional<std::wstring> FromUTF8(const std::string& utf8)
{
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    // Zero means bytes that are not valid UTF-8, but also an empty input, so an empty name comes
    // back as nullopt too.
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
    // The test against end must precede the look at *after, which would otherwise read past the
    // line. A number that ends the line is refused, since a name has to follow.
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
    // The name is whatever remains after the third space, so it may contain spaces: "12 34 5 my
    // file.txt" gives the size 5 and the name "my file.txt".
    const std::optional<std::wstring> name = FromUTF8(std::string(position, end));
    // Each is the name of a file in the folder itself: none that leads elsewhere, or to no file.
    if (!name || name->empty() || name->find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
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
    // FindFirstFileW has already fetched the first entry, so it is handled before the next is
    // asked for. A file whose identity cannot be had is still noted by name, with a default
    // identity.
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            note.push_back({found.cFileName, IdentityOf(folder + found.cFileName).value_or(TFileIdentity{})});
    while (FindNextFileW(listing, &found));
    FindClose(listing);
    return note;
}

std::string FolderNoteLine(const TNotedFile& file)
{
    return std::to_string(file.fIdentity.fVolume) + " " + std::to_string(file.fIdentity.fIndex) + " " +
           std::to_string(file.fIdentity.fSize) + " " + ToUTF8(file.fName) + "\n";
}

bool WriteFolderNote(const TFolderNote& note, const std::wstring& path)
{
    std::string text;
    for (const TNotedFile& noted : note)
        text += FolderNoteLine(noted);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool wrote =
        WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    // CloseHandle stands first so that it runs even after a failed write; the other way round, the
    // handle would leak.
    return CloseHandle(file) && wrote;
}

std::optional<TFolderNote> ReadFolderNote(const std::wstring& path)
{
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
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
        // A last line without its line feed may be only half written, so it fails the note. An
        // empty file never enters the loop and gives an empty note, not nullopt.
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
} // namespace NSVantleApp
