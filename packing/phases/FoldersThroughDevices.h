#pragma once
// Wine's shell parses no path through a folder whose name the platform takes for a device (the
// file system reads such a folder, but the shell answers "not found"), and a source folder so
// named lists nothing through it. A pack from or into such a path, and the choice of such a source
// folder, is refused before any work, naming the folder and the one on its path so named.
#include "base/UTF16String.h"

namespace NSVantlePacking
{
enum class EPackFolder
{
    kInput,
    kOutput
};

// Shows the alert of the input or output folder and ends the operation with XSilentAbort when a
// folder on the way of the path (ending in "\"), or the folder itself, is named as a device.
void RefuseFolderThroughDevice(EPackFolder folder, const NSTextPackage::TUTF16String& folderPath);
} // namespace NSVantlePacking
