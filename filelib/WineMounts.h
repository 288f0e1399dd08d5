#pragma once
// Under Wine, a Linux file system that no drive letter maps answers a volume serial number of 0
// and file ids that are its inode numbers, so two such file systems number their folders alike
// (a mount's root is 2 on ext4, a fresh tmpfs numbers from 1). No Windows call shows the device
// Wine reads a folder from (Wine 8, measured); the folder's Linux path and the process's mount
// table do.
#include "base/Types.h"
#include "base/UTF16String.h"

#include <optional>
#include <string_view>

namespace NSWineMounts
{
// Whether the program runs under Wine, which alone maps Windows paths to Linux ones.
bool RunsUnderWine();

// The device (major number in the high half, minor in the low) of the mount that holds the
// Linux path, in the text of a mount table as /proc/self/mountinfo gives it: the mount whose
// mount point is the longest leading part of the path, the last listed where one is mounted
// over another. None when no mount holds the path.
std::optional<u64> DeviceHolding(std::string_view mountTable, std::string_view linuxPath);

// The device of the file system that holds the folder at the path, which must lead through no
// link (a file's final path): Linux paths follow links of their own, which the mount table does
// not. None on Windows, and when the path cannot be mapped or the mount table cannot be read.
std::optional<u64> ReadDeviceOf(const NSTextPackage::TUTF16String& finalPath);
} // namespace NSWineMounts
