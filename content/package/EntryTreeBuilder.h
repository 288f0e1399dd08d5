#pragma once
// How a package's index rows become its entry tree: every listed row becomes a file under the
// folders its ":"-separated path names (made as needed, empty names included); a hidden row
// becomes nothing, since nothing would list or find it. The tree's own items are the tree's
// business (TTree below), so that the rules are the same wherever the tree is built.
//
// A folder holds no two files of one name in any case (the packer takes a folder's files from a
// folder, which holds no two such), so a row that names a file already in its folder is
// XFormatViolation: a level of one name's rows would have each search past all the others.
//
// A folder costs a few hundred bytes, its name in the index two: a small index of deep, distinct
// paths would make a tree of gigabytes. So the tree makes at most kFoldersPerEntry folders for each
// entry the index makes (its listed rows: a row that makes nothing raises no bound) and
// kFoldersBeyondEntries more; the packer refuses a source whose tree would pass that bound, and a
// row whose path goes deeper than kDeepestEntryPath folders, or that would make a folder beyond
// the bound, is XFormatViolation.
#include "base/Types.h"
#include "base/UTF16String.h"
#include "content/package/EntryPath.h"
#include "content/package/NamedEntries.h"
#include "content/package/PackageFailures.h"

constexpr u64 kFoldersPerEntry = 4;
constexpr u64 kFoldersBeyondEntries = 4 * kDeepestEntryPath;

// The most folders a tree of that many entries may hold.
constexpr u64 GetFolderBound(u64 entries)
{
    return entries * kFoldersPerEntry + kFoldersBeyondEntries;
}

// TTree, passed to AddRow, gives (a null TFolderPtr standing for the package's top level):
//   TFolderPtr FindFolder(const TFolderPtr& parent, const TUTF16String& name, u32 hash): the first
//       folder of the name (ignoring case) in parent, or null; a file of the name does not count;
//   TFolderPtr MakeFolder(const TFolderPtr& parent, const TUTF16String& name, u32 hash);
//   bool HoldsFile(const TFolderPtr& folder, const TUTF16String& name, u32 hash): a file of the
//       name (ignoring case) is in folder; a folder of the name does not count;
//   void AddFile(const TFolderPtr& folder, const TUTF16String& name, u32 hash, const TEntryData& data).
template <class TFolderPtr> class TEntryTreeBuilder
{
public:
    // entries: the rows of the index that make an entry, its listed rows (CountEntryRows).
    explicit TEntryTreeBuilder(u64 entries) : fFoldersLeft(GetFolderBound(entries)) {}

    template <class TTree, class TEntryData>
    void AddRow(TTree& tree, const NSTextPackage::TUTF16String& name, bool hidden, const TEntryData& data)
    {
        if (hidden)
            return;
        const std::size_t separator = name.rfind(kEntryPathSeparator);
        if (separator == NSTextPackage::TUTF16String::npos)
        {
            AddFile(tree, TFolderPtr(), name, data);
            return;
        }
        const TFolderPtr folder = FindOrMakeFolder(tree, name.substr(0, separator));
        AddFile(tree, folder, name.substr(separator + 1), data);
    }

    // How many more folders the tree may make.
    u64 GetFoldersLeft() const { return fFoldersLeft; }

private:
    template <class TTree, class TEntryData>
    void AddFile(TTree& tree, const TFolderPtr& folder, const NSTextPackage::TUTF16String& name, const TEntryData& data)
    {
        const u32 hash = HashEntryName(name);
        if (tree.HoldsFile(folder, name, hash))
            ThrowPackageFormatViolation();
        tree.AddFile(folder, name, hash, data);
    }

    template <class TTree> TFolderPtr FindOrMakeFolder(TTree& tree, const NSTextPackage::TUTF16String& path)
    {
        if (fLastFolder && path == fLastFolderPath)
            return fLastFolder;
        CheckEntryPathDepth(path);
        TFolderPtr folder;
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t end = path.find(kEntryPathSeparator, start);
            const NSTextPackage::TUTF16String name =
                path.substr(start, end == NSTextPackage::TUTF16String::npos ? end : end - start);
            const u32 hash = HashEntryName(name);
            TFolderPtr found = tree.FindFolder(folder, name, hash);
            if (!found)
            {
                if (fFoldersLeft == 0)
                    ThrowPackageFormatViolation();
                --fFoldersLeft;
                found = tree.MakeFolder(folder, name, hash);
            }
            folder = std::move(found);
            if (end == NSTextPackage::TUTF16String::npos)
                break;
            start = end + 1;
        }
        fLastFolder = folder;
        fLastFolderPath = path;
        return folder;
    }

    u64 fFoldersLeft;
    // Rows of one folder usually follow each other: the last folder is found without a search.
    NSTextPackage::TUTF16String fLastFolderPath;
    TFolderPtr fLastFolder;
};
