#pragma once
// The one call that packs a source folder into a package: it asks before replacing an existing
// package, runs the nine phases, writes the packing log, reports the result in an alert, and turns
// every failure of a phase that names its cause into the alert that names it.
#include "base/Types.h"
#include "content/package/VantleInfo.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/RobustFileSpec.h"
#include "packing/progress/PackingProgress.h"

#include <memory>

namespace NSFerrant
{
class CVRAMBitmap;
}

namespace NSVantlePacking
{
// Returns after a finished pack, with or without warnings. Every other outcome is told by an
// alert giving its cause (none for a Stop, a declined "Replace" or a declined warning about other
// packages) and leaves by XSilentAbort with an empty message. The previous package stays untouched until the new one is
// complete; a pack that ends early leaves no part of its package behind.
void PackVantle(const NSFileLibSupport::TDirSpecPtr& inputFolder,
                const std::shared_ptr<NSFileLibSupport::CRobustFileSpec>& outputFile, CVantleInfo& info,
                std::shared_ptr<NSFerrant::CVRAMBitmap>& splash, u8 warnExternalReferences,
                IVantlePackingProgress* progress);

// Show the alert of a source or output folder that is not there, naming it by its Windows path
// (ending in "\"), as a pack from or into it would: for a request whose folder is gone before any
// pack begins.
void AlertInputFolderNotFound(const NSTextPackage::TUTF16String& inputFolder);
void AlertOutputFolderNotFound(const NSTextPackage::TUTF16String& outputFolder);

// What "Open Log File" does; tests replace it to see the log asked for without opening a viewer.
using TLogOpener = void (*)(const NSFileLibSupport::TFileSpecPtr& log);
// Answers the opener it replaces.
TLogOpener SetLogOpener(TLogOpener opener);
} // namespace NSVantlePacking
