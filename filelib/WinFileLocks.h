#pragma once
// A lock that processes take by holding one file open, shared with nobody. The system lets go of
// it however its holder ends, and the file goes with the last handle; a file left by a power loss
// is taken over by the next one who asks, so no lock outlives its holder.
#include "base/UTF16String.h"
#include "base/WinHandles.h"
#include "filelib/FolderIdentity.h"

#include <memory>
#include <optional>

class CWinFileLock
{
public:
    // Takes the lock of the path; null when another holder has it. Any other failure to open the
    // file (a missing folder, no right to write there) is raised.
    static std::unique_ptr<CWinFileLock> TryTake(const NSTextPackage::TUTF16String& path);
    // Whether the file is open as a holder holds it, shared with nobody: one that another program
    // holds open letting it be read is no lock's.
    static bool IsHeldAsLock(const NSTextPackage::TUTF16String& path);

    explicit CWinFileLock(HANDLE file) : fFile(file) {}

    // The folder the lock's file was made in, wherever the path it was taken by led.
    std::optional<CFolderIdentity> ReadFolder() const { return CFolderIdentity::ReadHolder(fFile.Get()); }

private:
    CWinFileHandle fFile;
};
