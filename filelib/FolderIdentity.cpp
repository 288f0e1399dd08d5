/*
 * Decides whether two paths lead to one folder by comparing what the file system answers for each
 * opened folder. Read takes the 64-bit index through a short-lived handle, and both ReadHolder
 * forms end in Read, on the file's final path cut back to its folder. IsSameFolder compares these
 * indexes first; only when they agree does GetFullIdentity open each folder again by its kept path
 * and cache the answer in mutable fields.
 */
#include "filelib/FolderIdentity.h"

#include "base/TextConversions.h"
#include "base/WinHandles.h"
#include "filelib/WineMounts.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A folder, or a file, opened to be asked about itself. No access is asked for: the handle only
// reads attributes, which any sharing allows.
CWinFileHandle OpenToAsk(const NSTextPackage::TUTF16String& path)
{
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    // FILE_FLAG_OPEN_REPARSE_POINT is left out, so a link is followed and its target answers.
    return CWinFileHandle(Win32Calls().CreateFileW(NSTextPackage::AsWide(path), 0,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<NSTextPackage::TUTF16String> FinalPathOf(HANDLE file)
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;)
    {
        // The length excludes the terminating zero when the path fits and includes it when it does
        // not. A path of 300 characters first answers 301, then 300 in the enlarged buffer. The
        // loop also covers a path that grows between the calls.
        const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), DWORD(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return std::nullopt;
        if (length < path.size())
            return NSTextPackage::TUTF16String(path.begin(), path.begin() + length);
        path.resize(length);
    }
}

// Whether the id names a file: 0 and all ones are what file systems without ids answer.
bool IsKnownId(const std::array<u8, 16>& id)
{
    return std::any_of(id.begin(), id.end(), [](u8 byte) { return byte != 0; }) &&
           std::any_of(id.begin(), id.end(), [](u8 byte) { return byte != 0xFF; });
}

bool IsKnownIndex(u64 index)
{
    return index != 0 && index != ~u64(0);
}
} // namespace

CFolderIdentity::CFolderIdentity(const NSTextPackage::TUTF16String& folderPath, u64 index)
    : fPath(folderPath), fIndex(index)
{
}

std::optional<CFolderIdentity> CFolderIdentity::Read(const NSTextPackage::TUTF16String& folderPath)
{
    const CWinFileHandle folder = OpenToAsk(folderPath);
    if (!folder.IsOpen())
        return std::nullopt;
    // The index GetFileInformationByHandle reports, without the volume query it makes as well.
    IO_STATUS_BLOCK status{};
    FILE_INTERNAL_INFORMATION information{};
    if (!NT_SUCCESS(Win32Calls().NtQueryInformationFile(folder.Get(), &status, &information, sizeof information,
                                                        FileInternalInformation)))
        return std::nullopt;
    return CFolderIdentity(folderPath, u64(information.IndexNumber.QuadPart));
}

std::optional<CFolderIdentity> CFolderIdentity::ReadHolder(HANDLE file)
{
    const std::optional<NSTextPackage::TUTF16String> path = FinalPathOf(file);
    if (!path)
        return std::nullopt;
    // "\\?\C:\a\b.txt" is cut to "\\?\C:\a\", and "\\?\C:\b.txt" to "\\?\C:\".
    const std::size_t separator = path->rfind(u'\\');
    if (separator == NSTextPackage::TUTF16String::npos)
        return std::nullopt;
    // With its separator, so that a volume's root stays a folder.
    return Read(path->substr(0, separator + 1));
}

std::optional<CFolderIdentity> CFolderIdentity::ReadHolder(const NSTextPackage::TUTF16String& filePath)
{
    const CWinFileHandle file = OpenToAsk(filePath);
    if (!file.IsOpen())
        return std::nullopt;
    return ReadHolder(file.Get());
}

const std::optional<CFolderIdentity::TFullIdentity>& CFolderIdentity::GetFullIdentity() const
{
    if (fFullIdentityRead)
        return fFullIdentity;
    // Set before anything is asked, so a failure is kept too: later calls answer none without
    // opening the folder again.
    fFullIdentityRead = true;
    const CWinFileHandle folder = OpenToAsk(fPath);
    if (!folder.IsOpen())
        return fFullIdentity;
    TFullIdentity identity;
    TFileIdInfo idInformation{};
    BY_HANDLE_FILE_INFORMATION information{};
    if (Win32Calls().GetFileInformationByHandleEx(folder.Get(), kFileIdInfo, &idInformation, sizeof idInformation))
    {
        identity.fVolumeSerial = idInformation.fVolumeSerialNumber;
        std::memcpy(identity.fId.data(), idInformation.fFileId, identity.fId.size());
    }
    else if (Win32Calls().GetFileInformationByHandle(folder.Get(), &information))
    {
        // Systems before the 128-bit ids: the 64-bit index, laid out as the low half of the id
        // that NTFS gives both ways.
        const u64 index = (u64(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        // Checked before the index is widened: an index of all ones beside the zero upper half
        // would pass IsKnownId.
        if (!IsKnownIndex(index))
            return fFullIdentity;
        identity.fVolumeSerial = information.dwVolumeSerialNumber;
        // Fills the first 8 bytes; the other 8 keep the zeros they were initialized with.
        std::memcpy(identity.fId.data(), &index, sizeof index);
    }
    else
    {
        return fFullIdentity;
    }
    if (!IsKnownId(identity.fId))
        return fFullIdentity;
    if (identity.fVolumeSerial == 0 && NSWineMounts::RunsUnderWine())
    {
        std::optional<NSTextPackage::TUTF16String> finalPath = FinalPathOf(folder.Get());
        if (!finalPath)
            return fFullIdentity;
        // A device leaves the final path empty, so two folders on one device compare by id alone.
        identity.fDevice = NSWineMounts::ReadDeviceOf(*finalPath);
        if (!identity.fDevice)
            identity.fFinalPath = std::move(*finalPath);
    }
    fFullIdentity = std::move(identity);
    return fFullIdentity;
}

bool CFolderIdentity::IsSameFolder(const CFolderIdentity& other) const
{
    if (fIndex != other.fIndex)
        return false;
    const std::optional<TFullIdentity>& mine = GetFullIdentity();
    const std::optional<TFullIdentity>& theirs = other.GetFullIdentity();
    // Both must be present, because two empty optionals would compare equal and make unknown
    // folders the same.
    return mine && theirs && *mine == *theirs;
}
