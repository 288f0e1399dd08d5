#pragma once
// Builds a package's entry tree while the reader walks its index, by the rules of
// TEntryTreeBuilder: the package item's folders and entries.
#include "content/package/EntryTreeBuilder.h"
#include "content/package/VantleEntries.h"
#include "content/package/VantleReader.h"

class CIndexParser final : public IVantleEntryVisitor
{
public:
    using TFolderPtr = std::shared_ptr<CVantleDirEntry>;

    // Until BoundFolders, the tree may make only the folders allowed beyond its entries.
    explicit CIndexParser(NSVirtualFS::CVantleFile* owner);

    // Before the first row: entries, the rows of the package's index that make an entry, bound
    // the folders.
    void BoundFolders(u64 entries);

    // Always goes on: the whole index is read.
    bool Visit(const CVantleEntryLocation& location, const CVantleIndexRow& row) override;
    void AddEntry(const CVantleEntryLocation& location, const NSTextPackage::TUTF16String& name);

    // The package item takes them when the walk is over.
    TVantleEntries& GetRootEntries() { return fRootEntries; }

    static TVantleEntryPtr CreateEntry(NSVirtualFS::CVantleFile* package, NSVirtualFS::CABCVirtualFileItem* parent,
                                       const CVantleEntryLocation& location, const NSTextPackage::TUTF16String& name);

    // The tree's side of TEntryTreeBuilder.
    TFolderPtr FindFolder(const TFolderPtr& parent, const NSTextPackage::TUTF16String& name, u32 hash);
    TFolderPtr MakeFolder(const TFolderPtr& parent, const NSTextPackage::TUTF16String& name, u32 hash);
    bool HoldsFile(const TFolderPtr& folder, const NSTextPackage::TUTF16String& name, u32 hash) const;
    void AddFile(const TFolderPtr& folder, const NSTextPackage::TUTF16String& name, u32 hash,
                 const CVantleEntryLocation& location);

private:
    NSVirtualFS::CVantleFile* fOwner;
    TVantleEntries fRootEntries;
    TEntryTreeBuilder<TFolderPtr> fBuilder;
};
