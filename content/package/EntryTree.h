#pragma once
// A package's entry tree, held as its listed rows sorted by path instead of as an object per
// folder: a folder is the run of sorted rows whose paths begin with the folder's own path and
// ":", so it costs nothing until it is listed, however many folders a row's path names. A hidden
// row becomes nothing, since nothing would list or find it. The items a listing hands out are
// made by the caller for what is listed (VantleEntries).
//
// Names compare ignoring case, each unit through its upper case as every key of names folds it
// (ToUpperUnit), so that a name finds its entry in any case and no level can be made slow by
// names that collide.
//
// A folder may hold two files of one name in any case: the packer names an entry reached through
// a shortcut after the shortcut without ".lnk", so a shortcut named as its sibling gives two rows
// of one path. Both are children, in the order of their rows, and a search answers the first; the
// sorted rows find it in two binary searches however many rows bear the name. A folder and a file
// of one name are both children too ("x" and "x:y"), and a path through that name follows
// whichever of the two comes first among the rows: "x:y" is found only when the folder's first row
// comes before the file's. The packer writes a folder's rows before a file of its name, so every
// path of its own packages leads where it was packed.
//
// The tree still makes at most kFoldersPerEntry folders for each entry (each listed row) and
// kFoldersBeyondEntries more: the packer refuses a source beyond that bound, and the reader
// refuses a package beyond it, so both keep to one rule.
#include "base/Types.h"
#include "base/UTF16String.h"
#include "content/package/EntryPath.h"

#include <optional>
#include <vector>

constexpr u64 kFoldersPerEntry = 4;
constexpr u64 kFoldersBeyondEntries = 4 * kDeepestEntryPath;

// The most folders a tree of that many entries may hold.
constexpr u64 GetFolderBound(u64 entries)
{
    return entries * kFoldersPerEntry + kFoldersBeyondEntries;
}

// Where a file entry's bytes lie in the package's data area, and what they are.
struct TEntryBytes
{
    u32 fOffset = 0;
    u32 fSize = 0;
    u32 fPackedType = 0; // EPackedFileType
};

// A folder: the rows [fFirst, fEnd) of the sorted order, every one of whose paths begins with the
// folder's path and ":", fPathLength units in all (0 for the package's top level).
struct TEntryFolder
{
    u32 fFirst = 0;
    u32 fEnd = 0;
    u32 fPathLength = 0;

    bool operator==(const TEntryFolder&) const = default;
};

// A child of a folder: a file, its own row; or a folder, its run and the first row (in index
// order) below it, which names it and places it among its siblings.
struct TEntryChild
{
    u32 fRow = 0;
    bool fIsFolder = false;
    TEntryFolder fFolder;
};

class CEntryTree
{
public:
    // Room for that many rows whose names hold that many units in all.
    void Reserve(u64 rows, u64 nameUnits);
    // A listed row, in index order. XFormatViolation when its folder path is too deep
    // (CheckEntryPathDepth); the tree is then as it was.
    void AddRow(const NSTextPackage::TUTF16String& name, const TEntryBytes& bytes);
    // After the last row: sorts the rows and counts the folders. Rows are added no more.
    void Finish();

    u64 GetEntryCount() const { return fRows.size(); }
    // The distinct folders the rows' paths name.
    u64 GetFolderCount() const { return fFolders; }
    bool IsEmpty() const { return fRows.empty(); }

    TEntryFolder GetRoot() const { return {0, u32(fOrder.size()), 0}; }
    // The folder's children, in the order of the first row that names each.
    std::vector<TEntryChild> List(const TEntryFolder& folder) const;
    // The child of that name in any case: the earlier of the first file and the folder of it;
    // none when no child has it, and for a name holding ":".
    std::optional<TEntryChild> Find(const TEntryFolder& folder, const NSTextPackage::TUTF16String& name) const;
    // The child's name as the first row that names it spells it.
    NSTextPackage::TUTF16String GetName(const TEntryFolder& folder, const TEntryChild& child) const;
    const TEntryBytes& GetBytes(u32 row) const { return fRows[row].fBytes; }

private:
    struct TRow
    {
        u32 fNameStart; // in fNames
        u32 fNameLength;
        TEntryBytes fBytes;
    };

    NSTextPackage::TUTF16View NameOf(u32 row) const;
    // The name of the row at that position of the sorted order.
    NSTextPackage::TUTF16View SortedName(u32 position) const { return NameOf(fOrder[position]); }
    // The end of the run from position on (before end) whose names equal, ignoring case, the
    // name at position in the units [from, to); those before from are known to be equal.
    u32 RunEnd(u32 position, u32 end, u32 from, u32 to) const;
    // The first row, in index order, among the sorted positions [first, end).
    u32 FirstRow(u32 first, u32 end) const;
    // The first sorted position in [first, end) whose name from unit `from` on is not below key.
    u32 LowerBound(u32 first, u32 end, u32 from, NSTextPackage::TUTF16View key) const;

    std::vector<TRow> fRows;     // index order
    std::vector<u16> fNames;     // every row's name, one after another
    std::vector<u32> fOrder;     // rows sorted by name ignoring case, then by index order
    std::vector<u32> fBlockFirst; // the first row of each block of kBlock sorted positions
    u64 fFolders = 0;
};
