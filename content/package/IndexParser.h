#pragma once
// Gathers a package's entry tree while the reader walks its index: every listed row goes into the
// tree (CEntryTree), a hidden row nowhere.
#include "content/package/EntryRows.h"
#include "content/package/EntryTree.h"
#include "content/package/VantleReader.h"

class CIndexParser final : public IVantleEntryVisitor
{
public:
    // Before the first row: the rows that make entries, counted over the whole index.
    void Reserve(const TEntryRowCount& count);

    // Always goes on: the whole index is read.
    bool Visit(const CVantleEntryLocation& location, const CVantleIndexRow& row) override;
    void AddEntry(const CVantleEntryLocation& location, const NSTextPackage::TUTF16String& name);

    // After the walk, the tree. A package whose rows name more folders than its entries allow
    // (GetFolderBound) is XFormatViolation.
    CEntryTree Finish();

private:
    CEntryTree fTree;
};
