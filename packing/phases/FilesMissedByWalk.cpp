#include "packing/phases/FilesMissedByWalk.h"

#include "base/ExceptionClasses.h"
#include "base/TextCase.h"
#include "base/TextConversions.h"
#include "content/vfs/ShellFile.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/ShellItem.h"
#include "filelib/WinFolderEntries.h"
#include "filelib/WinPaths.h"
#include "packing/job/SourcePaths.h"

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
// path cannot be had (IsPathLost tells the two apart).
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

bool IsPathLost(const CItemPtr& item, const TUTF16String& path)
{
    return path.empty() && item->IsFileSystemFolder();
}

// Whether the listed item's path on disk is too long for the shell to give whole: the shell lists
// such an item, but answers its path cut to MAX_PATH units, so that it would be typed, read or
// walked as some other item (a cut file name has lost its extension, a cut folder's path names
// its parent).
bool IsOutOfShellReach(const TUTF16String& folderPath, const CItemPtr& item)
{
    return folderPath.size() + item->GetName().size() >= kWinMaxPathUnits;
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

// The names that more than one entry of the folder bears exactly, sorted. The platform hands
// over a name it cannot map (a Linux name that is not UTF-8, under Wine) with U+FFFD in place of
// each byte, so that two files can arrive under one name, which opens only one of them.
std::vector<TUTF16String> FindRepeatedNames(const std::vector<SWinFolderEntry>& entries)
{
    std::vector<const TUTF16String*> names;
    names.reserve(entries.size());
    for (const SWinFolderEntry& entry : entries)
        names.push_back(&entry.fName);
    std::sort(names.begin(), names.end(),
              [](const TUTF16String* a, const TUTF16String* b) { return *a < *b; });
    std::vector<TUTF16String> repeated;
    for (std::size_t i = 1; i < names.size(); ++i)
        if (*names[i] == *names[i - 1] && (repeated.empty() || repeated.back() != *names[i]))
            repeated.push_back(*names[i]);
    return repeated;
}

// The entries whose names the walk did not list. A name is listed by its exact form, or in any
// case when no other entry of the folder differs from it only in case: an item the item database
// already held keeps the name in the case it was first asked for. Entries that share their exact
// name (repeated) are never listed: the walk can show one of them at most.
std::vector<const SWinFolderEntry*> FindUnlistedEntries(const std::vector<SWinFolderEntry>& entries,
                                                        const CListedNames& listed,
                                                        const std::vector<TUTF16String>& repeated)
{
    std::map<TUTF16String, u32> entriesByKey;
    std::vector<const SWinFolderEntry*> unlisted;
    for (const SWinFolderEntry& entry : entries)
    {
        if (listed.HasExact(entry.fName) &&
            !std::binary_search(repeated.begin(), repeated.end(), entry.fName))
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
// Windows path when it is the source folder; so is each entry of a repeated name, whose path leads
// to one of them only. The entries are listed here unless given.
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
    const std::vector<TUTF16String> repeated = FindRepeatedNames(*listedEntries);
    for (const SWinFolderEntry* entry : FindUnlistedEntries(*listedEntries, listed, repeated))
    {
        if (IsHidden(*entry))
            continue;
        if (IsFolder(*entry) && !std::binary_search(repeated.begin(), repeated.end(), entry->fName))
            NoteUnseenEntries(job, path + entry->fName + kBackslash, logPath + entry->fName + kLogSeparator, {},
                              nullptr);
        else
            job.fUnreadFiles.push_back(logPath + entry->fName);
    }
}
} // namespace

TWalkedFolder GetWalkedSourceFolder(const CPackJob& job)
{
    TWalkedFolder walked{FolderPath(job.fInputFolder), {}};
    walked.fPathLost = IsPathLost(job.fInputFolder, walked.fPathOnDisk);
    return walked;
}

TWalkedFolder GetWalkedSubfolder(const TWalkedFolder& parent, const CSourceNode& folder)
{
    TWalkedFolder walked;
    if (!(folder.fResolvedItem == folder.fItem))
    {
        walked.fPathOnDisk = FolderPath(folder.fResolvedItem);
        walked.fPathLost = IsPathLost(folder.fResolvedItem, walked.fPathOnDisk);
    }
    else if (!parent.fPathOnDisk.empty())
        walked.fPathOnDisk = parent.fPathOnDisk + NameOnDisk(folder.fItem) + kBackslash;
    // The log names entries by their relative paths with "/" in place of ":".
    TUTF16String name = folder.GetDisplayName();
    std::replace(name.begin(), name.end(), u16(':'), kLogSeparator);
    walked.fLogPath = parent.fLogPath + name + kLogSeparator;
    return walked;
}

void SetAsideNamesWithoutUTF8Form(CPackJob& job, const TWalkedFolder& folder, std::vector<CItemPtr>& listed)
{
    std::erase_if(listed,
                  [&](const CItemPtr& item)
                  {
                      const TUTF16String name = StripShortcutExtension(item);
                      TUTF16String replaced = name;
                      NSTextPackage::ReplaceUnpairedSurrogates(replaced);
                      if (replaced == name)
                          return false;
                      job.fUnreadFiles.push_back(folder.fLogPath + name);
                      return true;
                  });
}

void NoteFilesMissedByWalk(CPackJob& job, const TWalkedFolder& folder, std::vector<CItemPtr>& listed)
{
    if (folder.fPathLost)
    {
        job.fUnreadFiles.push_back(folder.fLogPath.empty()
                                       ? job.fInputFolder->GetName()
                                       : folder.fLogPath.substr(0, folder.fLogPath.size() - 1));
        return;
    }
    if (folder.fPathOnDisk.empty())
        return;
    // What the walk cannot reach is noted below as not listed, and so kept out of the walk, whose
    // check of it would name it a second time.
    std::erase_if(listed, [&](const CItemPtr& item)
                  { return IsOutOfShellReach(folder.fPathOnDisk, item) || !IsSeenByWalk(item); });
    std::vector<TUTF16String> names;
    names.reserve(listed.size());
    for (const CItemPtr& item : listed)
        names.push_back(NameOnDisk(item));
    NoteUnseenEntries(job, folder.fPathOnDisk, folder.fLogPath, CListedNames(std::move(names)),
                      FindEntriesListedWith(listed, folder.fPathOnDisk));
}
} // namespace NSVantlePacking
