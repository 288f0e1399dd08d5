#pragma once
// Whoever waits elsewhere for a pack's outcome may hear of each file the pack puts in place in its
// output folder: the package and a pending log just before they take their names (a move leaves a
// file what tells it from others), a log written under its own name once written. So it can tell
// the pack's own files from any other of their names, as their dates cannot. It may also hear of the
// lock the pack takes in the output folder, which names the package the pack makes: from then on
// the pack has started.
#include "base/UTF16String.h"

#include <functional>

namespace NSVantlePacking
{
// file: where the file is now; name: the name it takes, or has taken, in the output folder.
using TPlacedFileListener = std::function<void(const NSTextPackage::TUTF16String& file,
                                               const NSTextPackage::TUTF16String& name)>;

// The listeners of the packs that run while the object lives, of the files they put in place and of
// the locks they take (file: the lock's path; name: its name in the output folder); the ones before
// them afterwards.
class CPlacedFileListening
{
public:
    explicit CPlacedFileListening(TPlacedFileListener listener, TPlacedFileListener lockListener = {});
    ~CPlacedFileListening();
    CPlacedFileListening(const CPlacedFileListening&) = delete;
    CPlacedFileListening& operator=(const CPlacedFileListening&) = delete;

private:
    TPlacedFileListener fPrevious;
    TPlacedFileListener fPreviousLock;
};

// Tell the listener of placed files, or of locks, if there is one. Never throw: the pack goes on
// whatever the listener meets.
void TellFilePlaced(const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name) noexcept;
void TellLockTaken(const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name) noexcept;
} // namespace NSVantlePacking
