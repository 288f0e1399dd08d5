/*
 * Holds a lock as an open file that shares nothing: a second open then fails with a sharing
 * violation, which taking reads as "held by another" and the test reads as "locked".
 */
#include "filelib/WinFileLocks.h"

#include "base/Quorral.h"
#include "base/Win32Calls.h"
#include "filelib/WinErrors.h"

std::unique_ptr<CWinFileLock> CWinFileLock::TryTake(const NSTextPackage::TUTF16String& path)
{
    const HANDLE file = Win32Calls().CreateFileW(NSTextPackage::AsWide(path), GENERIC_WRITE | DELETE, 0, nullptr,
                                                 OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                                 nullptr);
    if (file != INVALID_HANDLE_VALUE)
        return std::make_unique<CWinFileLock>(file);
    // Only this error means a holder; any other one goes on to be raised.
    if (::GetLastError() == ERROR_SHARING_VIOLATION)
        return nullptr;
    WinThrowForLastError<NSQuorral::XCreate>("CreateFile failed with unrecognized error type");
}

bool CWinFileLock::IsHeldAsLock(const NSTextPackage::TUTF16String& path)
{
    // Sharing everything, this open collides only with one that refuses to share reading;
    // OPEN_EXISTING keeps the question from creating the file.
    const CWinFileHandle file(Win32Calls().CreateFileW(NSTextPackage::AsWide(path), GENERIC_READ,
                                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                       nullptr, OPEN_EXISTING, 0, nullptr));
    return !file.IsOpen() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}
