/*
 * Presents the packages mounted in a database as the children of one root folder. The list is
 * fetched from the database on each call and not kept here, so the database must outlive this
 * object.
 */
#include "content/vfs/DatabaseInterface.h"

#include "base/TextCompare.h"
#include "content/vfs/ItemDatabase.h"
#include "gui/TrellisUtils.h"

namespace
{
// The GUI library's folder icon of the root.
constexpr u32 kRootFolderIcon = 3011;
} // namespace

// The end pointer stops after the seven letters, leaving out the terminating zero.
CDatabaseInterface::CDatabaseInterface(CItemDatabase& database)
    : fDatabase(&database), fRootName(u"Vantles", u"Vantles" + 7)
{
}

bool CDatabaseInterface::IsSameItem(const NSVirtualFS::CABCVirtualFileItem* other) const
{
    if (other == this)
        return true;
    // The cast gives null for a null pointer or another kind of item, and both then compare as
    // different.
    const auto* otherRoot = dynamic_cast<const CDatabaseInterface*>(other);
    return otherRoot && otherRoot->fDatabase == fDatabase;
}

void CDatabaseInterface::GetChildren(std::vector<CItemPtr>& children, IProgressListener* listener)
{
    children = fDatabase->GetMountedVantles();
}

CItemPtr CDatabaseInterface::FindChild(const NSTextPackage::TUTF16String& name)
{
    // If two packages have the same name, the one mounted first is found.
    for (const CItemPtr& package : fDatabase->GetMountedVantles())
    {
        const NSTextPackage::TUTF16String& packageName =
            package->IsVantleFile() ? package->GetDisplayName() : package->GetName();
        if (NSTextPackage::EqualIgnoringCase(name, packageName))
            return package;
    }
    return {};
}

std::shared_ptr<NSTrellis::IIcon> CDatabaseInterface::GetIcon(u8 flag)
{
    return NSTrellisUtils::CreateIcon(kRootFolderIcon);
}
