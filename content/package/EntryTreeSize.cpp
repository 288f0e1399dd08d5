#include "content/package/EntryTreeSize.h"

#include "base/ExceptionClasses.h"
#include "content/package/EntryTreeBuilder.h"

#include <memory>

namespace
{
// A folder of the measured tree holds only its subfolders, found as the reader finds them.
struct TFolder
{
    explicit TFolder(const NSTextPackage::TUTF16String& name) : fName(name) {}
    const NSTextPackage::TUTF16String& GetName() const { return fName; }

    NSTextPackage::TUTF16String fName;
    TNamedEntries<TFolder> fFolders;
};
using TFolderPtr = std::shared_ptr<TFolder>;

class CFolderCounter
{
public:
    CFolderCounter() : fRoot(std::make_shared<TFolder>(NSTextPackage::TUTF16String())) {}

    TFolderPtr FindFolder(const TFolderPtr& parent, const NSTextPackage::TUTF16String& name, u32 hash)
    {
        return Level(parent).fFolders.Find(name, hash);
    }
    TFolderPtr MakeFolder(const TFolderPtr& parent, const NSTextPackage::TUTF16String& name, u32 hash)
    {
        auto folder = std::make_shared<TFolder>(name);
        Level(parent).fFolders.Add(folder, hash);
        ++fMade;
        return folder;
    }
    // The files are those of folders on disk, no two of one name in a folder.
    bool HoldsFile(const TFolderPtr&, const NSTextPackage::TUTF16String&, u32) const { return false; }
    void AddFile(const TFolderPtr&, const NSTextPackage::TUTF16String&, u32, bool) {}

    u64 GetMade() const { return fMade; }

private:
    TFolder& Level(const TFolderPtr& folder) { return folder ? *folder : *fRoot; }

    TFolderPtr fRoot;
    u64 fMade = 0;
};
} // namespace

TEntryTreeSize MeasureEntryTree(const std::vector<TTreeRow>& rows)
{
    TEntryTreeSize size;
    for (const TTreeRow& row : rows)
        if (!row.fHidden)
            ++size.fEntries;
    // Every folder is counted: the bound is held against the count afterwards.
    TEntryTreeBuilder<TFolderPtr> builder((~u64(0) - kFoldersBeyondEntries) / kFoldersPerEntry);
    CFolderCounter counter;
    try
    {
        for (const TTreeRow& row : rows)
            builder.AddRow(counter, row.fName, row.fHidden, false);
    }
    catch (const NSQuorral::XFormatViolation&)
    {
        size.fTooDeep = true;
    }
    size.fFolders = counter.GetMade();
    return size;
}

bool IsWithinTreeBounds(const TEntryTreeSize& size)
{
    return !size.fTooDeep && size.fFolders <= GetFolderBound(size.fEntries);
}
