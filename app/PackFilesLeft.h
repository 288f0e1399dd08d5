#pragma once
// What a pack left in its output folder: the one rule by which VantlePackRequest tells it, both
// when its program ended before it answered and, asked by scripts/run, when the run was stopped.
// A pack holds "~PACKAGE.packing.lock" in the output folder from its start until after its last
// alert, and no other pack of that package into that folder runs meanwhile, so the package and
// the logs of its name written since the lock was taken are this pack's. The package takes its
// name only once verified, and the log takes its name after it.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace NSVantleApp
{
// The lock of a pack, as seen while the pack held it.
struct TPackLock
{
    std::wstring fPackage; // the package's file name
    FILETIME fTaken;       // the lock file's last write: when the pack took it
};

// The files of the pack in the output folder.
struct TPackFiles
{
    std::wstring fPackage; // its name; empty when the pack has not put it in place
    std::vector<std::wstring> fLogs;
};

// What the output folder holds of the pack: the files, and the words that say it ("the output
// folder holds the new package ...", "... the earlier ...", "its pack put no ...").
struct TPackLeft
{
    TPackFiles fFiles;
    std::wstring fHolds;
};

// The file's last write, read from its folder's listing: a pack's lock is open to nobody else.
std::optional<FILETIME> LastWrite(const std::wstring& path);

// The pack's files in the output folder (its path ending in "\").
TPackFiles FindPackFiles(const TPackLock& lock, const std::wstring& outputFolder);

// What the output folder holds of the pack now; the new package is in place when
// fFiles.fPackage is not empty.
TPackLeft FindPackLeft(const TPackLock& lock, const std::wstring& outputFolder);
} // namespace NSVantleApp
