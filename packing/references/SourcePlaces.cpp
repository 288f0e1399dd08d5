/*
 * Judges by names alone whether an absolute path could lead to the source folder or to an outside
 * shortcut's target. The constructor records each of these places in up to three forms: its split
 * Windows path, its names below the desktop item and its names below its volume. The two queries
 * compare a path with the fitting form, name by name from the front, so they rely on the folders
 * as they stood at construction.
 */
#include "packing/references/SourcePlaces.h"

#include "content/vfs/ItemDatabase.h"
#include "filelib/FileLibWrappers.h"

#include <algorithm>

namespace NSVantlePacking
{
namespace
{
// Split at "\", "." dropped and ".." taking the name before it, as Windows reads a path.
TPathComponents SplitWinPath(const NSTextPackage::TUTF16String& path)
{
    TPathComponents names;
    std::size_t start = 0;
    while (start <= path.size())
    {
        // "C:\A\.\B\..\C" gives C:, A, C. An empty last name is dropped, so "C:\A\" equals "C:\A",
        // while empty names elsewhere stay: "\\S\T" gives two empty names, then S and T, and
        // cannot pass for a drive path.
        std::size_t end = path.find(u'\\', start);
        if (end == NSTextPackage::TUTF16String::npos)
            end = path.size();
        const NSTextPackage::TUTF16String name = path.substr(start, end - start);
        const bool here = name.size() == 1 && name[0] == u'.';
        const bool up = name.size() == 2 && name[0] == u'.' && name[1] == u'.';
        if (up)
        {
            if (names.size() > 1) // never above the drive
                names.pop_back();
        }
        else if (!here && !(end == path.size() && name.empty()))
        {
            names.emplace_back(name);
        }
        start = end + 1;
    }
    return names;
}

// The item's Windows path split; none when it is not on disk.
std::optional<TPathComponents> WinPathOf(const CItemPtr& item)
{
    // A failed conversion means only that this form is missing; the place can still match through
    // its desktop or volume names.
    try
    {
        if (item->IsFileSystemFolder())
            return SplitWinPath(NSFileLibSupport::GetDirWinPath(GetItemDirSpec(item).get()));
        return SplitWinPath(NSFileLibSupport::GetFileWinPath(GetItemFileSpec(item).get()));
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

// The names from below top down to the item; none when the walk up never meets top.
std::optional<TPathComponents> NamesBelow(const CItemPtr& top, const CItemPtr& item)
{
    TPathComponents names;
    for (CItemPtr current = item; !current.IsEmpty(); current = current->GetParent())
    {
        // An item that is top itself gives an empty list, which differs from no list at all.
        if (current == top)
            return TPathComponents(names.rbegin(), names.rend());
        names.emplace_back(current->GetName());
    }
    return std::nullopt;
}

bool StartsWith(const TPathComponents& path, const std::optional<TPathComponents>& place)
{
    // A missing form matches nothing, but an empty list matches every path, as it must for a place
    // that is itself the top. Whole names are compared: a place C:\Src accepts C:\Src\Kick.wav but
    // not C:\Src2\Kick.wav.
    return place && path.size() >= place->size() && std::equal(place->begin(), place->end(), path.begin());
}
} // namespace

CSourcePlaces::CSourcePlaces(const CItemPtr& sourceRoot, const TOutsideShortcuts& shortcuts)
{
    std::vector<CItemPtr> items{sourceRoot};
    for (const CSourceNode* node : shortcuts)
        if (!node->fResolvedItem.IsEmpty())
            items.push_back(node->fResolvedItem);
    const CItemPtr desktop = GetItemDatabase().GetShellRootItem();
    for (const CItemPtr& item : items)
    {
        TPlace place;
        place.fWinPath = WinPathOf(item);
        place.fBelowDesktop = NamesBelow(desktop, item);
        const CItemPtr volume = item->GetVolumeItem();
        // Without a volume the name stays empty, and MayWalk then refuses this place for any named
        // volume.
        if (!volume.IsEmpty())
        {
            place.fVolumeKind = volume->GetVolumeType();
            place.fVolumeName = THashedString(volume->GetVolumeName());
            place.fBelowVolume = NamesBelow(volume, item);
        }
        fPlaces.push_back(std::move(place));
    }
}

bool CSourcePlaces::MayOpenWinPath(const NSTextPackage::TUTF16String& path) const
{
    const TPathComponents names = SplitWinPath(path);
    return std::any_of(fPlaces.begin(), fPlaces.end(), [&](const TPlace& place)
                       { return StartsWith(names, place.fWinPath); });
}

bool CSourcePlaces::MayWalk(u32 volumeKind, const THashedString& volumeName, const TPathComponents& components) const
{
    if (volumeName.GetText().empty())
        return std::any_of(fPlaces.begin(), fPlaces.end(), [&](const TPlace& place)
                           { return StartsWith(components, place.fBelowDesktop); });
    // Kind, name and folders must all fit the same place; one place's volume never counts together
    // with another's folders.
    return std::any_of(fPlaces.begin(), fPlaces.end(),
                       [&](const TPlace& place)
                       {
                           return !place.fVolumeName.GetText().empty() && place.fVolumeKind == volumeKind &&
                                  place.fVolumeName == volumeName && StartsWith(components, place.fBelowVolume);
                       });
}
} // namespace NSVantlePacking
