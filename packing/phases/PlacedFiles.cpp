#include "packing/phases/PlacedFiles.h"

#include <utility>

namespace NSVantlePacking
{
namespace
{
// The packs run on the window's thread, which alone sets and calls them.
TPlacedFileListener gListener;
TPlacedFileListener gLockListener;

void Tell(const TPlacedFileListener& listener, const NSTextPackage::TUTF16String& file,
          const NSTextPackage::TUTF16String& name) noexcept
{
    if (!listener)
        return;
    try
    {
        listener(file, name);
    }
    catch (...)
    {
        // What the listener could not hear changes nothing of the pack.
    }
}
} // namespace

CPlacedFileListening::CPlacedFileListening(TPlacedFileListener listener, TPlacedFileListener lockListener)
    : fPrevious(std::exchange(gListener, std::move(listener))),
      fPreviousLock(std::exchange(gLockListener, std::move(lockListener)))
{
}

CPlacedFileListening::~CPlacedFileListening()
{
    gListener = std::move(fPrevious);
    gLockListener = std::move(fPreviousLock);
}

void TellFilePlaced(const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name) noexcept
{
    Tell(gListener, file, name);
}

void TellLockTaken(const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name) noexcept
{
    Tell(gLockListener, file, name);
}
} // namespace NSVantlePacking
