/*
 * Gives virtual items their default answers, counts the references to them and implements the
 * pointer that holds those references. By default an item is neither file nor folder, has no
 * children and throws when asked for a file or directory spec. CItemPtr takes a reference when
 * made from an item or copied, hands it over when moved and gives it back when reset or destroyed;
 * the last Release deletes the item.
 */
#include "content/vfs/VirtualFileItem.h"

#include "base/TextCompare.h"
#include "base/Throw.h"
#include "base/Media.h"

#include <utility>

namespace NSVirtualFS
{
bool CABCVirtualFileItem::IsSameItem(const CABCVirtualFileItem* other) const
{
    return other == this;
}

void CABCVirtualFileItem::GetChildren(std::vector<CItemPtr>& children, IProgressListener* listener)
{
}

CItemPtr CABCVirtualFileItem::FindChild(const TUTF16String& name)
{
    // Goes through the full list from GetChildren, so a lookup costs a whole listing unless a
    // class overrides it. The first match wins: with "A.txt" listed before "a.TXT", either
    // spelling finds "A.txt".
    std::vector<CItemPtr> children;
    GetChildren(children, nullptr);
    for (const CItemPtr& child : children)
    {
        if (NSTextPackage::EqualIgnoringCase(name, child->GetName()))
            return child;
    }
    return {};
}

bool CABCVirtualFileItem::IsFolder()
{
    return false;
}

bool CABCVirtualFileItem::IsBrowsableFile()
{
    return false;
}

bool CABCVirtualFileItem::IsVantleFile()
{
    return false;
}

bool CABCVirtualFileItem::IsOfType(const NSFileLibSupport::SFileTypeDescriptor& type)
{
    return false;
}

bool CABCVirtualFileItem::IsFile()
{
    return false;
}

u64 CABCVirtualFileItem::GetModificationTime()
{
    return 0;
}

u64 CABCVirtualFileItem::GetSize()
{
    return 0;
}

TUTF16String CABCVirtualFileItem::GetSecondaryText()
{
    return {};
}

TUTF16String CABCVirtualFileItem::GetCachedName()
{
    return {};
}

u32 CABCVirtualFileItem::GetCachedKind()
{
    return 0;
}

bool CABCVirtualFileItem::IsLink()
{
    return false;
}

CItemPtr CABCVirtualFileItem::ResolveLink()
{
    return {};
}

std::shared_ptr<NSFerrant::CMedia> CABCVirtualFileItem::OpenMedia()
{
    return {};
}

std::shared_ptr<NSFerrant::CMedia> CABCVirtualFileItem::CreateMedia(u32 fileType, u32 creator)
{
    return {};
}

bool CABCVirtualFileItem::IsRegularFile()
{
    return false;
}

NSFileLibSupport::TFileSpecPtr CABCVirtualFileItem::GetFileSpec()
{
    // Throws instead of answering an empty pointer, so ask IsRegularFile first.
    NSQuorral::Throw<std::exception>();
}

bool CABCVirtualFileItem::IsFileSystemFolder()
{
    return false;
}

NSFileLibSupport::TDirSpecPtr CABCVirtualFileItem::GetDirSpec()
{
    NSQuorral::Throw<std::exception>();
}

CItemPtr CABCVirtualFileItem::GetVolumeItem()
{
    // Climbs the parents until one overrides this with its own answer; a chain that ends without
    // one gives an empty pointer.
    const CItemPtr parent = GetParent();
    if (parent.IsEmpty())
        return {};
    return parent->GetVolumeItem();
}

u32 CABCVirtualFileItem::GetVolumeType()
{
    return kNoVolumeType;
}

TUTF16String CABCVirtualFileItem::GetVolumeName()
{
    return {};
}

void CABCVirtualFileItem::BeginUpdate()
{
}

void CABCVirtualFileItem::EndUpdate()
{
}

void CABCVirtualFileItem::InvalidateCaches()
{
}

void CABCCountedItem::AddRef()
{
    ++fRefCount;
}

void CABCCountedItem::Release()
{
    --fRefCount;
    // Compared as signed, so a count taken below zero deletes as well. The object must come from
    // new, and nothing may touch it afterwards.
    if (static_cast<i32>(fRefCount) < 1)
        delete this;
}
} // namespace NSVirtualFS

CItemPtr::CItemPtr(NSVirtualFS::CABCVirtualFileItem* item) : fItem(item)
{
    if (fItem)
        fItem->AddRef();
}

CItemPtr::CItemPtr(const CItemPtr& other) : CItemPtr(other.fItem)
{
}

CItemPtr::CItemPtr(CItemPtr&& other) noexcept : fItem(std::exchange(other.fItem, nullptr))
{
}

CItemPtr& CItemPtr::operator=(const CItemPtr& other)
{
    if (this == &other)
        return *this;
    // The new reference is taken before the old item is released, since that release may destroy
    // the last other holder of the new item.
    if (other.fItem)
        other.fItem->AddRef();
    NSVirtualFS::CABCVirtualFileItem* old = std::exchange(fItem, other.fItem);
    if (old)
        old->Release();
    return *this;
}

CItemPtr& CItemPtr::operator=(CItemPtr&& other) noexcept
{
    if (this == &other)
        return *this;
    // Both pointers have their final values before Release, which may run a destructor that
    // reaches them.
    NSVirtualFS::CABCVirtualFileItem* old = std::exchange(fItem, std::exchange(other.fItem, nullptr));
    if (old)
        old->Release();
    return *this;
}

CItemPtr::~CItemPtr()
{
    Reset();
}

void CItemPtr::Reset()
{
    if (NSVirtualFS::CABCVirtualFileItem* old = std::exchange(fItem, nullptr))
        old->Release();
}

bool CItemPtr::operator==(const CItemPtr& other) const
{
    if (fItem == other.fItem)
        return true;
    // An empty pointer equals only another empty one. Otherwise the left item's IsSameItem
    // decides, so overrides must agree in both directions.
    return fItem && other.fItem && fItem->IsSameItem(other.fItem);
}

std::vector<CItemPtr> GetChildItems(const CItemPtr& item)
{
    // The item must not be empty: this function and those below call through it without checking.
    std::vector<CItemPtr> children;
    item->GetChildren(children, nullptr);
    return children;
}

CItemPtr FindChildItem(const CItemPtr& item, const NSTextPackage::TUTF16String& name)
{
    return item->FindChild(name);
}

std::shared_ptr<NSFerrant::CMedia> OpenItemMedia(const CItemPtr& item)
{
    return item->OpenMedia();
}

NSFileLibSupport::TFileSpecPtr GetItemFileSpec(const CItemPtr& item)
{
    return item->GetFileSpec();
}

NSFileLibSupport::TDirSpecPtr GetItemDirSpec(const CItemPtr& item)
{
    return item->GetDirSpec();
}

CItemPtr ResolveItemLink(const CItemPtr& item)
{
    return item->ResolveLink();
}
