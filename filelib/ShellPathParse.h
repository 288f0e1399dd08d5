#pragma once
// How a file-system path becomes the absolute id list of its object. The shell parses a path
// whole, but Wine's shell not one on whose way a folder has a name the platform takes for a device
// ("Z:\x\Aux\Drums" is not found, Wine 8 measured), and one that ends in such a folder
// ("Z:\x\Aux\") it parses as the device, a file. The file system reads such folders, and the shell
// reaches them a name at a time: the path before the first of them is parsed whole, each folder so
// named is found by its name in the listing of the folder that holds it, and every other name is
// parsed inside the folder before it.
#include "base/UTF16String.h"
#include "base/WinHandles.h"

#include <shlobj.h>

namespace NSFerrant
{
// The list, to be freed through allocator. A path that leads to nothing, or a name on its way that
// is not there, is XNotFound; other failed shell calls raise as ThrowIfFailedHRESULT does; all
// with the object type "shell_item".
CShellIDList ParseShellPath(IShellFolder* desktop, IMalloc* allocator,
                            const NSTextPackage::TUTF16String& path);
} // namespace NSFerrant
