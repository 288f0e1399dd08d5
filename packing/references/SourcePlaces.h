#pragma once
// The places a reference's target must lie in to be packed: the source folder and the target of
// each outside shortcut. A reference comes from a document of anywhere and its absolute path may
// name any volume, folder or server; as a gate of the path's resolution, the places let it look
// only where the path's own names lead into one of them (the names compared ignoring case), so
// nothing else is ever opened: no other volume, no server.
#include "content/paths/AbsolutePathGate.h"
#include "content/vfs/VirtualFileItem.h"
#include "packing/job/PackJob.h"

#include <optional>
#include <vector>

namespace NSVantlePacking
{
class CSourcePlaces final : public IAbsolutePathGate
{
public:
    CSourcePlaces(const CItemPtr& sourceRoot, const TOutsideShortcuts& shortcuts);

    // The path is a place's own Windows path or lies below it, name by name.
    bool MayOpenWinPath(const NSTextPackage::TUTF16String& path) const override;
    // The names lead from the volume's root folder (the desktop item when the name is empty) to a
    // place or below it; a named volume must be a place's, of its kind.
    bool MayWalk(u32 volumeKind, const THashedString& volumeName, const TPathComponents& components) const override;

private:
    struct TPlace
    {
        // Each empty when the place has no such form (not on disk, on no volume).
        std::optional<TPathComponents> fWinPath;      // its Windows path split at "\"
        std::optional<TPathComponents> fBelowDesktop; // the names below the desktop item
        std::optional<TPathComponents> fBelowVolume;  // the names below its volume's root folder
        u32 fVolumeKind = 0;
        THashedString fVolumeName;
    };
    std::vector<TPlace> fPlaces;
};
} // namespace NSVantlePacking
