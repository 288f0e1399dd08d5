#pragma once
// The entries of a package shown as a folder: folders made from the ":"-separated paths of the
// index rows, files that read their bytes from the package, and SoundFont banks and loop files
// that are folders too. An entry is made when its folder is listed or searched and goes when
// released: the package's tree (CEntryTree) holds the rows, so what a package costs is what it
// holds and what is being looked at, never an object per folder its rows name. A bank or loop
// entry makes the builder of its own folder (and a loop takes the loop library with it) only when
// it is first listed or searched as a folder, so that until then it costs a pointer more than a
// plain file does.
// Each entry holds its parent, so holding any entry keeps its folders and the package item alive.
// Two entries made for one place of the tree are the same item.
#include "content/package/EntryTree.h"
#include "content/vfs/VirtualFileItem.h"

#include <memory>
#include <vector>

namespace NSVirtualFS
{
class CVantleFile;
class CKivFSParserHelper;
class CSoundFontFSParserHelper;
} // namespace NSVirtualFS

class CABCVantleEntry : public NSVirtualFS::CABCCountedItem
{
public:
    bool IsSameItem(const NSVirtualFS::CABCVirtualFileItem* other) const override;
    bool IsAvailable() override;
    CItemPtr GetParent() override;
    bool IsFile() override;
    u64 GetModificationTime() override;

protected:
    // parent: a folder entry, or the package item at the top of the package. row: the row of the
    // package's tree that names the entry (a folder's: the first row below it).
    CABCVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row);

    NSVirtualFS::CVantleFile* GetPackage() const { return fPackage; }
    u32 GetRow() const { return fRow; }
    // The same place of the same package's tree.
    virtual bool IsSameEntry(const CABCVantleEntry& other) const = 0;

private:
    // First, where it fills the padding after the counted item's count: a listing makes an entry
    // per row, and a package may hold a million rows.
    u32 fRow;
    CItemPtr fParent;
    NSVirtualFS::CVantleFile* fPackage; // kept alive through fParent
};

// The children of the package's folder, as items whose parent is parent (the package item or the
// folder's own entry).
void ListVantleEntries(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, const TEntryFolder& folder,
                       std::vector<CItemPtr>& children);
// The child of that name in any case; empty when none.
CItemPtr FindVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, const TEntryFolder& folder,
                         const NSTextPackage::TUTF16String& name);

class CVantleDirEntry final : public CABCVantleEntry
{
public:
    CVantleDirEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row, const TEntryFolder& folder,
                    const NSTextPackage::TUTF16String& name);
    ~CVantleDirEntry() override;

    void GetChildren(std::vector<CItemPtr>& children, IProgressListener* listener) override;
    CItemPtr FindChild(const NSTextPackage::TUTF16String& name) override;
    bool IsFolder() override { return true; }
    const NSTextPackage::TUTF16String& GetDisplayName() override { return fName; }
    const NSTextPackage::TUTF16String& GetName() override { return fName; }
    std::shared_ptr<NSTrellis::IIcon> GetIcon(u8 flag) override;
    const NSTextPackage::TUTF16String& GetTypeName() override;

private:
    bool IsSameEntry(const CABCVantleEntry& other) const override;

    TEntryFolder fFolder;
    NSTextPackage::TUTF16String fName;
};

class CVantleFileEntry : public CABCVantleEntry
{
public:
    CVantleFileEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row,
                     const NSTextPackage::TUTF16String& name);
    ~CVantleFileEntry() override;

    bool IsFolder() override { return false; }
    const NSTextPackage::TUTF16String& GetDisplayName() override { return fName; }
    const NSTextPackage::TUTF16String& GetName() override { return fName; }
    std::shared_ptr<NSTrellis::IIcon> GetIcon(u8 flag) override;
    const NSTextPackage::TUTF16String& GetTypeName() override;
    bool IsOfType(const NSFileLibSupport::SFileTypeDescriptor& type) override;
    // The stored size: for a compressed entry, the compressed one.
    u64 GetSize() override;
    // The media holds the package open, so it outlives every item.
    std::shared_ptr<NSFerrant::CMedia> OpenMedia() override;

private:
    bool IsSameEntry(const CABCVantleEntry& other) const override;
    const TEntryBytes& GetBytes() const;

    NSTextPackage::TUTF16String fName;
};

// A SoundFont bank inside a package, shown as its folders of presets and samples.
class CSoundFontVantleEntry final : public CVantleFileEntry
{
public:
    CSoundFontVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row,
                          const NSTextPackage::TUTF16String& name);
    ~CSoundFontVantleEntry() override;

    void GetChildren(std::vector<CItemPtr>& children, IProgressListener* listener) override;
    bool IsFolder() override { return true; }
    bool IsBrowsableFile() override { return true; }
    NSTextPackage::TUTF16String GetSecondaryText() override;

private:
    std::unique_ptr<NSVirtualFS::CSoundFontFSParserHelper> fBuilder; // none until first listed
};

// A loop file inside a package, shown as its slices.
class CKIVVantleEntry final : public CVantleFileEntry
{
public:
    CKIVVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row,
                    const NSTextPackage::TUTF16String& name);
    ~CKIVVantleEntry() override;

    void GetChildren(std::vector<CItemPtr>& children, IProgressListener* listener) override;
    bool IsFolder() override { return true; }
    bool IsBrowsableFile() override { return true; }
    NSTextPackage::TUTF16String GetSecondaryText() override;

private:
    std::unique_ptr<NSVirtualFS::CKivFSParserHelper> fBuilder; // none until first listed
};
