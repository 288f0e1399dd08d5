// The icon cache and the shell item's icon.
#include "gui/ShellIcons.h"

#include "base/LibraryStatusTables.h"
#include "base/TextCompare.h"
#include "filelib/ShellItem.h"
#include "base/Win32Calls.h"
#include "base/WinHandles.h"
#include "gui/TrellisInterface.h"
#include "gui/TrellisUtils.h"

#include <map>

namespace NSFerrant
{
namespace
{
struct TShellIconKeyOrder
{
    // The map treats two keys as the same when neither is less, so this order also decides which
    // items share an icon.
    bool operator()(const SShellIconKey& a, const SShellIconKey& b) const { return ShellIconKeyLess(a, b); }
};

using TShellIconCache = std::map<SShellIconKey, std::shared_ptr<NSTrellis::IIcon>, TShellIconKeyOrder>;

TShellIconCache& ShellIconCache()
{
    static TShellIconCache cache;
    return cache;
}
} // namespace

bool ShellIconKeyLess(const SShellIconKey& a, const SShellIconKey& b)
{
    // The index and attributes count only when the files are equal: in one file, index -5 sorts
    // before 2 whatever the attributes. Any other outcome means not less, which keeps the order
    // strict.
    switch (NSTextPackage::CompareText(a.iconFile, b.iconFile, NSTextPackage::kCompareRespectCase))
    {
    case NSTextPackage::kCompareLess:
        return true;
    case NSTextPackage::kCompareEqual:
        if (a.iconIndex != b.iconIndex)
            return a.iconIndex < b.iconIndex;
        return a.attributes < b.attributes;
    default:
        return false;
    }
}

std::shared_ptr<NSTrellis::IIcon> FindCachedShellIcon(const SShellIconKey& key)
{
    const TShellIconCache& cache = ShellIconCache();
    const auto found = cache.find(key);
    // A stored null pointer looks the same as a missing key.
    return found == cache.end() ? nullptr : found->second;
}

void StoreCachedShellIcon(const SShellIconKey& key, const std::shared_ptr<NSTrellis::IIcon>& icon)
{
    ShellIconCache()[key] = icon;
}

void GetShellItemIcon(const CShellItem& item, std::shared_ptr<NSTrellis::IIcon>& icon)
{
    // Each volume root gets an icon of its own: a drive's icon shows its medium.
    const bool useCache = item.GetKind() != kShellItemVolumeRoot;
    const CShellIDList list = item.CopyIDList();
    SShellIconKey key;
    if (useCache)
    {
        // For this query the shell puts the icon file's path in szDisplayName and the index in
        // iIcon, so no icon handle is made on a cache hit.
        const SHFILEINFOW location = GetShellFileInfo(list.Get(), SHGFI_ICONLOCATION | SHGFI_ATTRIBUTES);
        key = {NSTextPackage::FromWide(location.szDisplayName), location.iIcon, location.dwAttributes};
        if (std::shared_ptr<NSTrellis::IIcon> cached = FindCachedShellIcon(key))
        {
            icon = cached;
            return;
        }
    }
    // Without SHGFI_SMALLICON the shell gives the large icon. The wrappers keep both handles until
    // Release, so a failure to get the services does not lose them.
    CWinIconHandle smallIcon(GetShellFileInfo(list.Get(), SHGFI_ICON | SHGFI_SMALLICON).hIcon);
    CWinIconHandle largeIcon(GetShellFileInfo(list.Get(), SHGFI_ICON).hIcon);

    IPlatformServices* services = nullptr;
    const u32 servicesStatus = GetTrellisInterface()->GetPlatformServices(&services);
    if (servicesStatus != kTrellisOK)
        ThrowTrellisFailure(servicesStatus);
    // The library takes both handles whatever it answers: into the icon, or destroyed.
    u32 status = kTrellisOK;
    NSTrellis::IIcon* made =
        services->CreateIconFromHandles(smallIcon.Release(), 0, largeIcon.Release(), 0, 0, 0, 0, &status);
    // Wrapped before the status check, so an icon that comes with a failing status already has an
    // owner when the throw happens.
    std::shared_ptr<NSTrellis::IIcon> owned = NSTrellisUtils::MakeIconPtr(made);
    if (status != kTrellisOK)
        ThrowTrellisFailure(status);
    if (useCache)
        StoreCachedShellIcon(key, owned);
    // Assigned last: on any exception the caller's pointer keeps its old value.
    icon = owned;
}

} // namespace NSFerrant
