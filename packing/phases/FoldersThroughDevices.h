#pragma once
// A folder whose name the platform takes for a device, on the way of a path or at its end, is a
// folder on disk, which the shell items reach a name at a time (filelib/ShellPathParse.h). Where
// even that fails, a pack from or into such a path, and the choice of such a source folder, is
// refused, naming the folder and the one on its path so named.
#include "content/vfs/VirtualFileItem.h"
#include "filelib/FileLibWrappers.h"

namespace NSVantlePacking
{
enum class EPackFolder
{
    kInput,
    kOutput
};

// The item of the pack's input or output folder (GetItemForFolder). Where it cannot be had though
// the folder is there, and a folder on the way of its path, or the folder itself, is named as a
// device, shows the alert of the input or output folder naming both and ends the operation with
// XSilentAbort; any other failure passes on.
CItemPtr GetPackFolderItem(EPackFolder role, const NSFileLibSupport::TDirSpecPtr& folder);
} // namespace NSVantlePacking
