/*
 * Finds standard folders through the shell or the system and builds the application's data folder
 * on top of them. The shell lookup reports an unknown folder by false rather than by an exception,
 * which lets the data folder fall back to the Windows folder. Only the data folder functions
 * create anything on disk.
 */
#include "filelib/WinSpecialFolders.h"

#include "base/Win32Calls.h"
#include "filelib/WinErrors.h"
#include "filelib/WinFiles.h"
#include "base/WinHandles.h"
#include "filelib/WinPaths.h"

#include <iterator>
#include <new>
#include <vector>

using NSTextPackage::AsWide;
using NSTextPackage::TUTF16String;

namespace
{
// The folder, made when it does not exist yet. Another program (a second copy of this one started
// at the same moment) may make it between the look and the create: the folder it made is the one
// wanted, so only a name taken by something else stays a failure.
void EnsureDirectory(const TUTF16String& path)
{
    if (WinDoesDirectoryExist(path))
        return;
    if (Win32Calls().CreateDirectoryW(AsWide(path), nullptr))
        return;
    // Saved at once, because the second WinDoesDirectoryExist may make calls that replace the last
    // error.
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS && WinDoesDirectoryExist(path))
        return;
    WinThrowForError<NSQuorral::XNotFound>(error, "CreateDirectory failed with unrecognized error type");
}
} // namespace

bool WinGetSpecialFolderPath(u32 csidl, TUTF16String& path)
{
    CComRef<IMalloc> allocator;
    if (FAILED(Win32Calls().SHGetMalloc(allocator.Receive())))
        WinThrowException(std::bad_alloc());
    CShellIDList folder(allocator.Get());
    if (FAILED(Win32Calls().SHGetSpecialFolderLocation(nullptr, int(csidl), folder.Receive())))
        return false;
    wchar_t buffer[MAX_PATH + 1] = {};
    // A folder that exists only in the shell has an id list but no file-system path, and fails
    // here. path is not touched until both calls have succeeded.
    if (!Win32Calls().SHGetPathFromIDListW(folder.Get(), buffer))
        return false;
    path = NSTextPackage::FromWide(buffer);
    return true;
}

TUTF16String WinGetWindowsDirectory(u32 bufferUnits)
{
    std::vector<wchar_t> buffer(bufferUnits + 1);
    const UINT length = Win32Calls().GetWindowsDirectoryW(buffer.data(), UINT(bufferUnits));
    if (length == 0)
        WinThrowForLastError<NSQuorral::XNotFound>("GetWindowsDirectory failed with unrecognized error type");
    // When the path does not fit, the call returns the size it needs, terminator included.
    // "C:\Windows" has 10 units: with bufferUnits 10 the answer is 11 and raises, with 11 it is 10
    // and passes.
    if (length > bufferUnits)
        WinThrow<NSQuorral::XNotFound>("GetWindowsDirectory failed - folder name to large");
    return NSTextPackage::FromWide(buffer.data(), length);
}

TUTF16String WinGetTempPath()
{
    // Room for the longest answer, MAX_PATH + 1 units, and its terminator.
    wchar_t buffer[MAX_PATH + 2] = {};
    const DWORD length = Win32Calls().GetTempPathW(DWORD(std::size(buffer)), buffer);
    if (length == 0)
        WinThrowForLastError<NSQuorral::XNotFound>("GetTempPath failed with unrecognized error type");
    if (length >= std::size(buffer))
        WinThrow<NSQuorral::XNotFound>("GetTempPath failed - folder name to large");
    return NSTextPackage::FromWide(buffer, length);
}

TUTF16String WinGetAppDataDirectory(const TUTF16String& company, const TUTF16String& product, bool common)
{
    TUTF16String base;
    const bool isFallback = !WinGetSpecialFolderPath(common ? kCSIDLCommonAppData : kCSIDLUserAppData, base);
    // Reached with base still empty when the first lookup failed. The shell is asked for the
    // Windows folder first, the system only after that.
    if (isFallback && !WinGetSpecialFolderPath(kCSIDLWindows, base))
        base = WinGetWindowsDirectory(kWinMaxPathUnits);
    // A drive root such as "C:\" already ends in the separator. The empty test must come first,
    // since back() needs at least one unit.
    if (base.empty() || base.back() != u'\\')
        base += u'\\';
    if (isFallback)
        return base;

    const TUTF16String companyFolder = base + company;
    // CreateDirectoryW makes only the last folder of a path, so the order matters:
    // "C:\ProgramData\company" has to exist before "C:\ProgramData\company\product" can be made.
    EnsureDirectory(companyFolder);
    const TUTF16String productFolder = companyFolder + u16(u'\\') + product;
    EnsureDirectory(productFolder);
    return productFolder;
}

TUTF16String WinGetUserAppDataDirectory(const TUTF16String& company, const TUTF16String& product)
{
    return WinGetAppDataDirectory(company, product, false);
}

TUTF16String WinGetCommonAppDataDirectory(const TUTF16String& company, const TUTF16String& product)
{
    return WinGetAppDataDirectory(company, product, true);
}
