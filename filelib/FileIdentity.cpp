/*
 * Opens a file just long enough to read its volume serial number, index and size into one
 * comparable value.
 */
#include "filelib/FileIdentity.h"

std::optional<TFileIdentity> IdentityOf(const std::wstring& path)
{
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = GetFileInformationByHandle(file, &information) != 0;
    // Closed before the result is tested, so a failed read releases the handle too.
    CloseHandle(file);
    if (!read)
        return std::nullopt;
    // Widened before the shift: high half 1 and low half 5 give 4294967301.
    return TFileIdentity{information.dwVolumeSerialNumber,
                         u64(information.nFileIndexHigh) << 32 | information.nFileIndexLow,
                         u64(information.nFileSizeHigh) << 32 | information.nFileSizeLow};
}
