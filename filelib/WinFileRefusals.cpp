#include "filelib/WinFileRefusals.h"

#include "base/Win32Calls.h"
#include "base/TextConversions.h"
#include "base/WinHandles.h"
#include "filelib/WinFiles.h"
#include "filelib/WinPaths.h"

#include <windows.h>

#include <string>

using NSTextPackage::AsWide;
using NSTextPackage::TUTF16String;

namespace
{
// The error of an open of the file for its deletion, closed at once; NO_ERROR when it opens.
DWORD OpenErrorForDeletion(const TUTF16String& path, DWORD sharing)
{
    const CWinFileHandle file(
        Win32Calls().CreateFileW(AsWide(path), DELETE, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
    return file.IsOpen() ? NO_ERROR : ::GetLastError();
}
} // namespace

EFileRefusal WinWhyFileCannotBeReplaced(const TUTF16String& filePath)
{
    const DWORD attributes = Win32Calls().GetFileAttributesW(AsWide(filePath));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EFileRefusal::kNone;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return EFileRefusal::kReadOnly;
    // Asked as a replacement asks, for the right to delete it, sharing everything: held only for
    // the question, it hinders nobody who shares its deletion.
    switch (OpenErrorForDeletion(filePath, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE))
    {
    case ERROR_SHARING_VIOLATION:
        return EFileRefusal::kOpenElsewhere;
    default:
        // An access refused may be the folder's as well as the file's: the refusal, when it
        // comes, tells which.
        return EFileRefusal::kNone;
    }
}

EFileRefusal WinWhyFileWasNotReplaced(const TUTF16String& filePath)
{
    const EFileRefusal refusal = WinWhyFileCannotBeReplaced(filePath);
    if (refusal != EFileRefusal::kNone || !WinDoesFileExist(filePath))
        return refusal;
    // Sharing nothing, the question meets every other open of its data, whatever it shares.
    if (OpenErrorForDeletion(filePath, 0) == ERROR_SHARING_VIOLATION)
        return EFileRefusal::kOpenElsewhere;
    // A folder that refuses to change refuses every file of it, whatever the file would allow.
    TUTF16String folder;
    TUTF16String name;
    WinSplitPath(filePath, folder, name);
    return WinDoesFolderRefuseNewFiles(folder) ? EFileRefusal::kFolderRefuses : EFileRefusal::kAccessRefused;
}

bool WinDoesFolderRefuseNewFiles(const TUTF16String& folderPath)
{
    const TUTF16String name = NSTextPackage::FromUTF8("~" + std::to_string(::GetCurrentProcessId()) + "." +
                                                      std::to_string(::GetCurrentThreadId()) + ".tmp");
    const CWinFileHandle file(
        Win32Calls().CreateFileW(AsWide(folderPath + name), DELETE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file.IsOpen())
        return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}
