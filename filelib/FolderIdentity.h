#pragma once
// What tells one folder on disk from every other, whatever path leads to it: a symbolic link or a
// junction shows its target under a path of its own, which no comparison of paths or shell items
// sees through. A folder is known by its file id on its volume and the volume's serial number.
// Not every file system gives an id that is unique: ReFS ids take 128 bits, and some network
// servers answer 0 for every file. An id of 0 (or all ones, the system's "no id") is unknown, and
// a folder whose id is unknown is the same as no other, itself included. Under Wine, a volume
// whose serial number is 0 is one of many Linux file systems that number their folders alike:
// there the device Wine reads the folder from tells them apart, or, when it cannot be learnt,
// the folder's final path, which passes through no link.
#include "base/Types.h"
#include "base/UTF16String.h"

#include <windows.h>

#include <array>
#include <optional>

class CFolderIdentity
{
public:
    // The identity of the folder at the path, read through a handle of the folder; none when the
    // folder cannot be opened to be asked.
    static std::optional<CFolderIdentity> Read(const NSTextPackage::TUTF16String& folderPath);
    // The identity of the folder that holds the open file, wherever the path it was opened by led:
    // the system names the file by its own final path, which passes through no link (Wine 8 too,
    // measured); none when the file or its folder cannot be asked.
    static std::optional<CFolderIdentity> ReadHolder(HANDLE file);
    // The same for the file at the path, as it is now; none when no file is there.
    static std::optional<CFolderIdentity> ReadHolder(const NSTextPackage::TUTF16String& filePath);

    // Whether both are one folder. Only the folder's 64-bit index is read with the identity:
    // asking for the volume's serial number costs many times more than asking a folder (Wine reads
    // the device each time), and two folders whose indexes differ are two folders. Where the
    // indexes agree, the volume's serial number and the full 128-bit id (and under Wine, for a
    // serial of 0, the device) are asked of each folder once and kept; false when either cannot
    // be given. Not for use by two threads at once.
    bool IsSameFolder(const CFolderIdentity& other) const;

private:
    struct TFullIdentity
    {
        u64 fVolumeSerial = 0;
        std::array<u8, 16> fId{};
        // Only under Wine and for a serial of 0: the device, else the final path.
        std::optional<u64> fDevice;
        NSTextPackage::TUTF16String fFinalPath;
        bool operator==(const TFullIdentity&) const = default;
    };

    CFolderIdentity(const NSTextPackage::TUTF16String& folderPath, u64 index);
    const std::optional<TFullIdentity>& GetFullIdentity() const;

    NSTextPackage::TUTF16String fPath;
    u64 fIndex = 0;
    mutable bool fFullIdentityRead = false;
    mutable std::optional<TFullIdentity> fFullIdentity;
};
