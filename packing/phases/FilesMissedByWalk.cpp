#include "packing/phases/FilesMissedByWalk.h"

#include "base/ExceptionClasses.h"
#include "base/TextCase.h"
#include "base/TextConversions.h"
#include "content/vfs/ShellFile.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/ShellItem.h"
#include "filelib/WinFolderEntries.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace NSVantlePacking
{
namespace
{
using NSTextPackage::TUTF16String;

constexpr u16 kBackslash = u'\\';
constexpr u16 kLogSeparator = u'/';

TUTF16String CaselessKey(const TUTF16String& name)
{
    return NSTextPackage::ToUpper(name);
}

// The folder's Windows path ending in "\"; empty for an item that is no folder on disk or whose
// path cannot be had.
TUTF16String FolderPath(const CItemPtr& item)
{
    if (!item->IsFileSystemFolder())
        return {};
    try
    {
        return NSFileLibSupport::GetDirWinPath(item->GetDirSpec().get());
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// The item's name on disk: a folder's is taken from its path, as the shell may show a folder
// under another name.
TUTF16String NameOnDisk(const CItemPtr& item)
{
    TUTF16String path = FolderPath(item);
    if (path.empty())
        return item->GetName();
    path.pop_back();
    return path.substr(path.rfind(kBackslash) + 1);
}

// A file the shell lists without a path (one longer than a Windows path, which cut to that length
// could name another file) cannot be read: the walk has not seen it.
bool IsSeenByWalk(const CItemPtr& item)
{
    const auto* file = dynamic_cast<NSVirtualFS::CShellFile*>(item.Get());
    if (file == nullptr || file->GetShellItem()->GetKind() != NSFerrant::kShellItemFile)
        return true;
    try
    {
        TUTF16String path;
        file->GetShellItem()->GetPath(path);
        return true;
    }
    catch (const NSQuorral::XNotFound&)
    {
        return false;
    }
}

bool IsHidden(const SWinFolderEntry& entry)
{
    return (entry.fAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool IsFolder(const SWinFolderEntry& entry)
{
    return (entry.fAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder's entries on disk as the shell's listing of the folder read them, with the listing;
// null when it did not read them.
const std::vector<SWinFolderEntry>* FindEntriesListedWith(const std::vector<CItemPtr>& listed,
                                                          const TUTF16String& path)
{
    // A child may come from elsewhere (an item the database already held), so any child of this
    // listing will do.
    for (const CItemPtr& child : listed)
    {
        const auto* file = dynamic_cast<NSVirtualFS::CShellFile*>(child.Get());
        const std::shared_ptr<const NSFerrant::SLongFolder> folder =
            file != nullptr ? file->GetShellItem()->GetListedFolder() : nullptr;
        if (folder && folder->fEntries && folder->fPath == path)
            return &*folder->fEntries;
    }
    return nullptr;
}

// The names the walk listed in one folder, found in their exact form, or in any case. The walk
// lists nearly every name as it stands on disk, so the names in any case are made only when a
// name is not found as it stands.
class CListedNames
{
public:
    CListedNames() = default;
    explicit CListedNames(std::vector<TUTF16String> names) : fExact(std::move(names))
    {
        std::sort(fExact.begin(), fExact.end());
    }

    bool HasExact(const TUTF16String& name) const { return std::binary_search(fExact.begin(), fExact.end(), name); }

    bool HasCaseless(const TUTF16String& key) const
    {
        if (!fCaselessMade)
        {
            for (const TUTF16String& name : fExact)
                fCaseless.push_back(CaselessKey(name));
            std::sort(fCaseless.begin(), fCaseless.end());
            fCaselessMade = true;
        }
        return std::binary_search(fCaseless.begin(), fCaseless.end(), key);
    }

private:
    std::vector<TUTF16String> fExact;
    mutable std::vector<TUTF16String> fCaseless;
    mutable bool fCaselessMade = false;
};

// The entries whose names the walk did not list. A name is listed by its exact form, or in any
// case when no other entry of the folder differs from it only in case: an item the item database
// already held keeps the name in the case it was first asked for.
std::vector<const SWinFolderEntry*> FindUnlistedEntries(const std::vector<SWinFolderEntry>& entries,
                                                        const CListedNames& listed)
{
    std::map<TUTF16String, u32> entriesByKey;
    std::vector<const SWinFolderEntry*> unlisted;
    for (const SWinFolderEntry& entry : entries)
    {
        if (listed.HasExact(entry.fName))
            continue;
        if (entriesByKey.empty())
            for (const SWinFolderEntry& other : entries)
                ++entriesByKey[CaselessKey(other.fName)];
        const TUTF16String key = CaselessKey(entry.fName);
        if (entriesByKey[key] != 1 || !listed.HasCaseless(key))
            unlisted.push_back(&entry);
    }
    return unlisted;
}

// Notes the entries of the folder on disk whose names were not listed, a folder among them with
// every file below it. A folder that cannot be listed is noted itself, by its log path, or by its
// Windows path when it is the source folder. The entries are listed here unless given.
void NoteUnseenEntries(CPackJob& job, const TUTF16String& path, const TUTF16String& logPath,
                       const CListedNames& listed, const std::vector<SWinFolderEntry>* listedEntries)
{
    std::vector<SWinFolderEntry> entries;
    if (listedEntries == nullptr)
    {
        try
        {
            entries = WinListFolderEntries(path);
        }
        catch (const std::exception&)
        {
            job.fUnreadFiles.push_back(logPath.empty() ? path : logPath.substr(0, logPath.size() - 1));
            return;
        }
        listedEntries = &entries;
    }
    for (const SWinFolderEntry* entry : FindUnlistedEntries(*listedEntries, listed))
    {
        if (IsHidden(*entry))
            continue;
        if (IsFolder(*entry))
            NoteUnseenEntries(job, path + entry->fName + kBackslash, logPath + entry->fName + kLogSeparator, {},
                              nullptr);
        else
            job.fUnreadFiles.push_back(logPath + entry->fName);
    }
}
} // namespace

TWalkedFolder GetWalkedSourceFolder(const CPackJob& job)
{
    return {FolderPath(job.fInputFolder), {}};
}

TWalkedFolder GetWalkedSubfolder(const TWalkedFolder& parent, const CSourceNode& folder)
{
    TWalkedFolder walked;
    if (!(folder.fResolvedItem == folder.fItem))
        walked.fPathOnDisk = FolderPath(folder.fResolvedItem);
    else if (!parent.fPathOnDisk.empty())
        walked.fPathOnDisk = parent.fPathOnDisk + NameOnDisk(folder.fItem) + kBackslash;
    // The log names entries by their relative paths with "/" in place of ":".
    TUTF16String name = folder.GetDisplayName();
    std::replace(name.begin(), name.end(), u16(':'), kLogSeparator);
    walked.fLogPath = parent.fLogPath + name + kLogSeparator;
    return walked;
}

void NoteFilesMissedByWalk(CPackJob& job, const TWalkedFolder& folder, const std::vector<CItemPtr>& listed)
{
    if (folder.fPathOnDisk.empty())
        return;
    std::vector<TUTF16String> names;
    names.reserve(listed.size());
    for (const CItemPtr& item : listed)
        if (IsSeenByWalk(item))
            names.push_back(NameOnDisk(item));
    NoteUnseenEntries(job, folder.fPathOnDisk, folder.fLogPath, CListedNames(std::move(names)),
                      FindEntriesListedWith(listed, folder.fPathOnDisk));
}
} // namespace NSVantlePacking
