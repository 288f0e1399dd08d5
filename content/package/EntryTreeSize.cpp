#include "content/package/EntryTreeSize.h"

#include "base/ExceptionClasses.h"
#include "content/package/EntryTree.h"

TEntryTreeSize MeasureEntryTree(const std::vector<TTreeRow>& rows)
{
    TEntryTreeSize size;
    CEntryTree tree;
    for (const TTreeRow& row : rows)
    {
        if (row.fHidden)
            continue;
        ++size.fEntries;
        if (size.fTooDeep)
            continue;
        try
        {
            tree.AddRow(row.fName, {});
        }
        catch (const NSQuorral::XFormatViolation&)
        {
            // The folders are those of the rows before it, as the reader's tree would have them.
            size.fTooDeep = true;
        }
    }
    tree.Finish();
    size.fFolders = tree.GetFolderCount();
    return size;
}

bool IsWithinTreeBounds(const TEntryTreeSize& size)
{
    return !size.fTooDeep && size.fFolders <= GetFolderBound(size.fEntries);
}
