// The mount that holds a Linux path, read from a mount table's text as the kernel writes it.
#include "filelib/WineMounts.h"

#include <gtest/gtest.h>

namespace
{
u64 Device(u32 major, u32 minor)
{
    return (u64(major) << 32) | minor;
}

TEST(WineMounts, TheLongestMountPointOnThePathHoldsIt)
{
    const std::string_view kTable =
        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
        "45 27 0:40 / /mnt/a rw,relatime - tmpfs tmpfs rw\n"
        "46 27 0:41 / /mnt/ab rw,relatime - tmpfs tmpfs rw\n"
        "47 45 8:17 / /mnt/a/stick rw,relatime - vfat /dev/sdb1 rw\n"
        "48 27 0:43 / /media/sample\\040library rw - tmpfs tmpfs rw\n"
        "49 27 0:44 / /media/back\\134slash rw - tmpfs tmpfs rw\n"
        "50 45 0:45 / /mnt/a/stick rw - tmpfs tmpfs rw\n"
        "short line\n"
        "51 27 bad / /mnt/bad rw - tmpfs tmpfs rw";
    struct Case
    {
        const char* fPath;
        std::optional<u64> fDevice;
    };
    const Case kCases[] = {
        {"/home/user/Samples", Device(254, 0)},
        {"/", Device(254, 0)},
        {"/mnt/a", Device(0, 40)},
        {"/mnt/a/", Device(0, 40)},
        {"/mnt/a/Drums", Device(0, 40)},
        // A name that begins as a mount point's does is not under it.
        {"/mnt/ab/Drums", Device(0, 41)},
        {"/mnt/abc", Device(254, 0)},
        // The mount listed last over another at one mount point hides it.
        {"/mnt/a/stick/Drums", Device(0, 45)},
        {"/media/sample library/Drums", Device(0, 43)},
        {"/media/sample\\040library", Device(254, 0)},
        {"/media/back\\slash", Device(0, 44)},
        // A line whose device cannot be read holds nothing.
        {"/mnt/bad/Drums", Device(254, 0)},
        {"relative/path", std::nullopt},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(NSWineMounts::DeviceHolding(kTable, c.fPath), c.fDevice) << c.fPath;
    EXPECT_EQ(NSWineMounts::DeviceHolding("", "/mnt/a"), std::nullopt);
}
} // namespace
