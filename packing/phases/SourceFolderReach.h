#pragma once
// Whether the program reaches the files of a source folder at all: every pack reads SPLASH.JPG in
// the folder itself, so a folder whose path leaves no room for that name holds nothing the
// program can read. Its listing would leave out the files it cannot reach, and the pack would
// tell of a missing name or splash, or of a failed listing, instead of the folder's path.
#include "filelib/FileLibWrappers.h"

#include <cstddef>

namespace NSVantlePacking
{
// The longest path of a file that the program reaches: MAX_PATH less its terminator.
constexpr std::size_t kMaxPathUnits = 259;

// Shows the alert that names the folder and says how long its path may be, and ends the
// operation with XSilentAbort, when the folder's path leaves no room for SPLASH.JPG.
void RefuseSourceFolderOutOfReach(const NSFileLibSupport::TDirSpecPtr& folder);
} // namespace NSVantlePacking
