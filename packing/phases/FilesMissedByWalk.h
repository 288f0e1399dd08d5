#pragma once
// The walk lists folders through the shell, which leaves out some of what a folder holds on disk
// (names that end in a dot or a space, most of what has a path of 260 units or more), shows a
// folder it cannot read as empty, lists some items whose paths it then gives cut, and may list a
// file without the path it is read by. Each folder the walk lists is listed on disk as well;
// whatever is there that the walk did not see goes into the job's unread files, so that the pack
// fails naming it instead of finishing without it.
#include "content/vfs/VirtualFileItem.h"
#include "packing/job/PackJob.h"

#include <vector>

namespace NSVantlePacking
{
// Where a folder of the walk lies on disk and how the log names what it holds. Each folder's is
// made from its parent's as the walk goes down, so that no folder's path is built from the top.
struct TWalkedFolder
{
    // The Windows path ending in "", built down from the source folder so that it holds the
    // names on disk where the shell shows others; a shortcut's target has a path of its own.
    // Empty for a folder that is not on disk, or whose path cannot be had.
    NSTextPackage::TUTF16String fPathOnDisk;
    // "Samples/Old/"; empty for the source folder.
    NSTextPackage::TUTF16String fLogPath;
    // A folder on disk whose path cannot be had: what it holds cannot be compared with the disk,
    // so the folder is noted itself.
    bool fPathLost = false;
};

TWalkedFolder GetWalkedSourceFolder(const CPackJob& job);
TWalkedFolder GetWalkedSubfolder(const TWalkedFolder& parent, const CSourceNode& folder);

// Notes the files of the folder that are on disk but not among the items the walk listed, with
// every file of a subfolder the walk did not list and every folder that cannot be listed on disk.
// Hidden entries are left out, as the walk's listing leaves them out. Names that differ only in
// case are two files where the folder is case-sensitive (under Wine, on shares): of such names,
// each one the walk did not list by its exact name is noted. Entries of one exact name (names the
// platform could not map, handed over alike) are each noted by that name. A folder that is not
// on disk is not looked at; one on disk whose path cannot be had is noted itself (the source
// folder by its name). Items whose paths on disk have MAX_PATH units or more, and files listed
// without the path they are read by, are taken out of the listing and noted as not listed: the
// shell gives their paths cut, or none, so the walk cannot reach them.
void NoteFilesMissedByWalk(CPackJob& job, const TWalkedFolder& folder, std::vector<CItemPtr>& listed);

// Takes out of the items the walk listed those whose names have no UTF-8 form (a surrogate that
// is half of no pair, which Windows allows in a name), noting each among the unread files: the
// package stores every name in a form that such a name lacks.
void SetAsideNamesWithoutUTF8Form(CPackJob& job, const TWalkedFolder& folder, std::vector<CItemPtr>& listed);
} // namespace NSVantlePacking
