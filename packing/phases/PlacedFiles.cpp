#include "packing/phases/PlacedFiles.h"

#include <utility>

namespace NSVantlePacking
{
namespace
{
// The packs run on the window's thread, which alone sets and calls it.
TPlacedFileListener gListener;
} // namespace

CPlacedFileListening::CPlacedFileListening(TPlacedFileListener listener)
    : fPrevious(std::exchange(gListener, std::move(listener)))
{
}

CPlacedFileListening::~CPlacedFileListening()
{
    gListener = std::move(fPrevious);
}

void TellFilePlaced(const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name) noexcept
{
    if (!gListener)
        return;
    try
    {
        gListener(file, name);
    }
    catch (...)
    {
        // What the listener could not hear changes nothing of the pack.
    }
}
} // namespace NSVantlePacking
