#pragma once
// A link put in the output folder's place while a pack runs leads to another folder, which holds
// files of its own: nothing of the pack may be made there. The output folder is known by its
// identity from before the pack takes its lock, and each file the pack makes in it is asked, once
// made, which folder holds it.
#include "base/UTF16String.h"
#include "filelib/FolderIdentity.h"

#include <exception>
#include <optional>

namespace NSVantlePacking
{
// Whether the folder that holds a file is known to be another than the output folder; never when
// either is unknown, as on a file system that tells no folder from another.
bool IsOtherThanOutputFolder(const std::optional<CFolderIdentity>& holder,
                             const std::optional<CFolderIdentity>& outputFolder);

// Raises the failure IsMadeOutsideOutputFolder tells when the output folder's path leads to another
// folder: asked before a file is made there, so that nothing is made through a link already there.
void RefuseOutputFolderPathElsewhere(const NSTextPackage::TUTF16String& folderPath,
                                     const std::optional<CFolderIdentity>& outputFolder);
// The same when the file at the path lies in another folder than the output folder: asked once the
// file is made, of the file itself, for a link put in the folder's place as it was made. Whoever
// made the file there lets go of it.
void RefuseFileOutsideOutputFolder(const NSTextPackage::TUTF16String& filePath,
                                   const std::optional<CFolderIdentity>& outputFolder);

// Whether the failure is that of a file found outside the output folder as it was made: the output
// folder has gone from its path, as far as the pack is concerned.
bool IsMadeOutsideOutputFolder(const std::exception& failure);
} // namespace NSVantlePacking
