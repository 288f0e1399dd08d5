#pragma once
// Whoever waits elsewhere for a pack's outcome may hear of each file the pack puts in place in its
// output folder: the package and a pending log just before they take their names (a move leaves a
// file what tells it from others), a log written under its own name once written. So it can tell
// the pack's own files from any other of their names, as their dates cannot.
#include "base/UTF16String.h"

#include <functional>

namespace NSVantlePacking
{
// file: where the file is now; name: the name it takes, or has taken, in the output folder.
using TPlacedFileListener = std::function<void(const NSTextPackage::TUTF16String& file,
                                               const NSTextPackage::TUTF16String& name)>;

// The listener of the packs that run while the object lives; the one before it afterwards.
class CPlacedFileListening
{
public:
    explicit CPlacedFileListening(TPlacedFileListener listener);
    ~CPlacedFileListening();
    CPlacedFileListening(const CPlacedFileListening&) = delete;
    CPlacedFileListening& operator=(const CPlacedFileListening&) = delete;

private:
    TPlacedFileListener fPrevious;
};

// Tells the listener, if there is one. Never throws: the pack goes on whatever the listener meets.
void TellFilePlaced(const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name) noexcept;
} // namespace NSVantlePacking
