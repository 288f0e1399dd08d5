// Measures opening a large package as a folder and walking its whole entry tree through the item
// database in one batch: the time, the peak working set and the file reads made (counted at the
// file library's replaceable ReadFile).
//
// Usage: package_tree_bench WORK_DIR [ENTRIES] (a Windows path; the package is generated there
// when missing, 100000 entries by default, spread over 10 root folders of 100 folders each)
// Prints: entries N items I seconds T items_per_second R peak_before_mb B peak_after_mb A heap_mb H
//         read_calls C read_mb M peak_goal_mb 64 PASS|MISS
// heap_mb is the most the walk held through operator new beyond what was held before it.
// The run that generates the package reports a higher peak before the walk. The goal is a peak
// of at most 64 MB for the default 100,000 entries.
//
// Usage: package_tree_bench WORK_DIR --crafted MB [SHAPE [TYPE]]: the package (generated when missing, as
// above) is a foreign one of MB megabytes of index, each listed row a file below 1,024 folders that
// no other row names (a tree of gigabytes for an index of megabytes, were it built whole). SHAPE:
//   deep (the default): every row such a file;
//   hidden: each such row followed by 255 hidden rows whose names hold a path (rows that make no
//       entry, were they to count towards the folders allowed);
//   count: every row such a file, the header claiming 0xFFFFFFFF rows;
//   entries: each such row followed by 255 rows that make an entry for a few bytes each: files at
//       the top of names of 1 to 4 letters, no two alike;
//   hidden-entries: each such row followed by 255 hidden rows of an empty name (14 bytes each);
//   namesakes: no such row, every row a file of an empty name at the top (14 bytes each);
//   flat: no such row, every row a file at the top of a name of 1 to 4 letters, no two alike.
// TYPE types every row: file (the default: a plain file), loop (a loop file, shown as a folder of
// its slices) or bank (a SoundFont bank, shown as a folder of its presets and samples).
// Prints: crafted_index_mb M shape S type Y rows R listing listed|refused|out_of_memory seconds T
//         peak_before_mb B peak_after_mb A heap_mb H peak_goal_mb 64 PASS|MISS
//
// Either walk lists the package's own folders: a loop's slices and a bank's presets are the
// contents of one file, which listing the package does not open.
#include "base/TextConversions.h"
#include "base/UTF16String.h"
#include "bench/CountedReads.h"
#include "bench/HeapInUse.h"
#include "bench/ItemWalk.h"
#include "bench/PeakMemory.h"
#include "content/folders/ContentItemClasses.h"
#include "base/ExceptionClasses.h"
#include "content/package/PackedFileTypes.h"
#include "content/package/VantleIndexRow.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/FileLibWrappers.h"
#include "tests/support/VantlePackageWriter.h"

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace
{
constexpr unsigned kRootFolders = 10;
constexpr unsigned kFoldersPerRoot = 100;
constexpr double kPeakGoalMB = 64;

void SavePackage(const std::filesystem::path& path, const NSTestSupport::TTestPackage& package)
{
    const NSTestSupport::TBytes bytes = NSTestSupport::WriteTestPackage(package).fBytes;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void GeneratePackage(const std::filesystem::path& path, unsigned entries)
{
    NSTestSupport::TTestPackage package;
    package.fEntries.reserve(entries);
    const unsigned perFolder = std::max(1u, entries / (kRootFolders * kFoldersPerRoot));
    for (unsigned i = 0; i < entries; ++i)
    {
        const unsigned folder = i / perFolder;
        const std::string name = "Root" + std::to_string(folder / kFoldersPerRoot % kRootFolders) +
                                 ":Folder" + std::to_string(folder % kFoldersPerRoot) + ":Sample" +
                                 std::to_string(i) + ".wav";
        package.fEntries.push_back(
            {NSTextPackage::UTF8ToUTF16(name), kPackedTypeRaw, NSTestSupport::TBytes(16, u8(i)), false});
    }
    SavePackage(path, package);
}

constexpr unsigned kCraftedFolders = 1024;

// The name of a crafted row: a file below 1,024 folders (the deepest a row may go), none of them
// named by another row.
NSTextPackage::TUTF16String CraftedRowName(unsigned row)
{
    std::string name = std::to_string(row);
    for (unsigned level = 1; level < kCraftedFolders; ++level)
        name += ":a";
    return NSTextPackage::UTF8ToUTF16(name + ":x");
}

// The n-th name of 1 to 4 letters and digits, lower case, so that no two are alike in any case.
NSTextPackage::TUTF16String ShortName(unsigned n)
{
    constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name;
    for (unsigned rest = n + 1; rest > 0; rest = (rest - 1) / 36)
        name += kLetters[(rest - 1) % 36];
    return NSTextPackage::UTF8ToUTF16(name);
}

// The packed type of the rows of a crafted package by the name the command line gives it.
u32 CraftedRowType(const std::string& type)
{
    if (type == "file")
        return kPackedTypeRaw;
    if (type == "loop")
        return kPackedTypeKIV;
    if (type == "bank")
        return kPackedTypeSoundFont;
    throw std::invalid_argument("no row type " + type);
}

// The items below the package item, as far as the package's own folders go.
unsigned long long WalkPackageTree(const CItemPtr& package)
{
    return NSBench::WalkItemTree(
        package, [](const CItemPtr&) {}, [](const CItemPtr& folder) { return !folder->IsBrowsableFile(); });
}

// The rows of indexMB megabytes of index in the shape, each of the packed type; the package is
// written when write is set.
unsigned CraftedPackage(const std::filesystem::path& path, double indexMB, const std::string& shape, u32 packedType,
                        bool write)
{
    NSTestSupport::TTestPackage package;
    double indexBytes = 0;
    unsigned rows = 0;
    const auto add = [&](const NSTextPackage::TUTF16String& name, bool hidden) {
        indexBytes += double(CVantleIndexRow::GetStoredSize(name));
        ++rows;
        if (write)
            package.fEntries.push_back({name, packedType, NSTestSupport::TBytes(1, 0), hidden});
    };
    const NSTextPackage::TUTF16String hiddenWithPath = NSTextPackage::UTF8ToUTF16("h:x");
    unsigned shortNames = 0;
    for (unsigned listed = 0; indexBytes < indexMB * 1024 * 1024; ++listed)
    {
        if (shape == "namesakes")
        {
            add({}, false);
            continue;
        }
        if (shape == "flat")
        {
            add(ShortName(shortNames++), false);
            continue;
        }
        add(CraftedRowName(listed), false);
        for (unsigned i = 0; i < 255; ++i)
        {
            if (shape == "hidden")
                add(hiddenWithPath, true);
            else if (shape == "entries")
                add(ShortName(shortNames++), false);
            else if (shape == "hidden-entries")
                add({}, true);
        }
    }
    if (write)
    {
        NSTestSupport::TWrittenPackage written = NSTestSupport::WriteTestPackage(package);
        if (shape == "count")
            NSTestSupport::PatchBE32(written.fBytes, written.fCountsOffset, 0xFFFFFFFF);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(written.fBytes.data()), std::streamsize(written.fBytes.size()));
    }
    return rows;
}

CItemPtr PackageItem(const std::filesystem::path& path)
{
    return GetItemForFile(NSFileLibSupport::FileSpecFromWinPath(NSTextPackage::FromWide(path.c_str())));
}

int ListCrafted(const std::filesystem::path& folder, double indexMB, const std::string& shape, const std::string& type)
{
    const u32 packedType = CraftedRowType(type);
    const std::string typed = type == "file" ? "" : "-" + type;
    char name[96];
    std::snprintf(name, sizeof(name), "crafted-%s%s-%.1fmb.vtl", shape.c_str(), typed.c_str(), indexMB);
    const std::filesystem::path path = folder / name;
    const unsigned rows = CraftedPackage(path, indexMB, shape, packedType, !std::filesystem::exists(path));
    const NSVirtualFS::CContentItemClassesInUse itemClasses;
    CItemDatabase database;
    gItemDatabase = &database;
    const double peakBefore = NSBench::PeakWorkingSetMB();
    const double heapBefore = NSBench::HeapInUseMB();
    NSBench::ResetPeakHeap();
    const char* listing = "listed";
    const auto start = std::chrono::steady_clock::now();
    {
        const CItemDatabaseBatch batch;
        try
        {
            WalkPackageTree(PackageItem(path));
        }
        catch (const NSQuorral::XFormatViolation&)
        {
            listing = "refused";
        }
        catch (const std::bad_alloc&)
        {
            listing = "out_of_memory";
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peakAfter = NSBench::PeakWorkingSetMB();
    std::printf("crafted_index_mb %.1f shape %s type %s rows %u listing %s seconds %.3f peak_before_mb %.1f "
                "peak_after_mb %.1f heap_mb %.1f peak_goal_mb %.0f %s\n",
                indexMB, shape.c_str(), type.c_str(), rows, listing, seconds, peakBefore, peakAfter,
                NSBench::PeakHeapMB() - heapBefore, kPeakGoalMB,
                peakAfter <= kPeakGoalMB ? "PASS" : "MISS");
    gItemDatabase = nullptr;
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool crafted = argc >= 4 && argc <= 6 && std::wstring(argv[2]) == L"--crafted";
    if (argc != 2 && argc != 3 && !crafted)
    {
        std::fprintf(stderr, "usage: package_tree_bench WORK_DIR [ENTRIES] | WORK_DIR --crafted MB "
                             "[deep|hidden|count|entries|hidden-entries|namesakes|flat [file|loop|bank]]\n");
        return 2;
    }
    if (crafted)
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        try
        {
            const std::wstring shape = argc >= 5 ? argv[4] : L"deep";
            const std::wstring type = argc == 6 ? argv[5] : L"file";
            return ListCrafted(argv[1], std::wcstod(argv[3], nullptr), std::string(shape.begin(), shape.end()),
                               std::string(type.begin(), type.end()));
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "failed: %s\n", e.what());
            return 1;
        }
    }
    const unsigned entries = argc == 3 ? static_cast<unsigned>(std::wcstoul(argv[2], nullptr, 10)) : 100000;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try
    {
        const std::filesystem::path path =
            std::filesystem::path(argv[1]) / ("entries-" + std::to_string(entries) + ".vtl");
        if (!std::filesystem::exists(path))
            GeneratePackage(path, entries);

        const NSVirtualFS::CContentItemClassesInUse itemClasses;
        CItemDatabase database;
        gItemDatabase = &database;
        unsigned long long items = 0;
        double seconds = 0;
        const double peakBefore = NSBench::PeakWorkingSetMB();
        const double heapBefore = NSBench::HeapInUseMB();
        NSBench::ResetPeakHeap();
        {
            const CWin32CallsOverride counting(NSBench::CountingReadCalls());
            const CItemDatabaseBatch batch;
            const auto start = std::chrono::steady_clock::now();
            const CItemPtr package = PackageItem(path);
            if (!package->IsFolder())
                throw std::runtime_error("the package does not open as a folder");
            items = WalkPackageTree(package);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        const double peakAfter = NSBench::PeakWorkingSetMB();
        std::printf(
            "entries %u items %llu seconds %.3f items_per_second %.0f peak_before_mb %.1f peak_after_mb %.1f "
            "heap_mb %.1f read_calls %llu read_mb %.1f peak_goal_mb %.0f %s\n",
            entries, items, seconds, seconds > 0 ? double(items) / seconds : 0.0, peakBefore, peakAfter,
            NSBench::PeakHeapMB() - heapBefore,
            NSBench::gReadCounts.fCalls, double(NSBench::gReadCounts.fBytes) / (1024.0 * 1024.0), kPeakGoalMB,
            peakAfter <= kPeakGoalMB ? "PASS" : "MISS");
        gItemDatabase = nullptr;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
