#pragma once
// The entry tree a package's reader would build from a package's rows (CEntryTree), told
// before the package is written: the packer asks, so that it never writes a package its own
// reader refuses.
#include "base/Types.h"
#include "base/UTF16String.h"

#include <vector>

struct TTreeRow
{
    NSTextPackage::TUTF16String fName;
    bool fHidden = false;
};

struct TEntryTreeSize
{
    u64 fEntries = 0; // the rows that make an entry: the listed ones
    u64 fFolders = 0; // the folders the rows name, however many the bound allows
    bool fTooDeep = false; // a row names more folders than kDeepestEntryPath
};

TEntryTreeSize MeasureEntryTree(const std::vector<TTreeRow>& rows);

// The reader builds the tree: no row too deep, and no more folders than the entries allow.
bool IsWithinTreeBounds(const TEntryTreeSize& size);
