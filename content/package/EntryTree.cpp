#include "content/package/EntryTree.h"

#include "base/TextCase.h"
#include "content/package/PackageFailures.h"

#include <algorithm>
#include <limits>

using NSTextPackage::TUTF16String;
using NSTextPackage::TUTF16View;

namespace
{
// The sorted positions are grouped in blocks whose first row (in index order) is kept, so that
// the first row of a long run is found without reading all of it.
constexpr u32 kBlock = 64;

// Each unit's upper case, as every key of names folds it (surrogates stand for themselves); only
// ":" folds to ":", so that folding never makes or hides a separator.
u16 Fold(u16 unit)
{
    const u16 upper = NSTextPackage::ToUpperUnit(unit);
    return upper == kEntryPathSeparator && unit != kEntryPathSeparator ? unit : upper;
}

// Compares a and b ignoring case, unit by unit; a name sorts before the longer names it begins.
int CompareFolded(TUTF16View a, TUTF16View b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        if (a[i] == b[i])
            continue;
        const u16 foldedA = Fold(a[i]);
        const u16 foldedB = Fold(b[i]);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// How many units a and b share from the start, ignoring case.
std::size_t CommonFoldedPrefix(TUTF16View a, TUTF16View b)
{
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < common && (a[i] == b[i] || Fold(a[i]) == Fold(b[i])))
        ++i;
    return i;
}

std::size_t CountSeparators(TUTF16View name)
{
    return std::size_t(std::count(name.begin(), name.end(), kEntryPathSeparator));
}
} // namespace

void CEntryTree::Reserve(u64 rows, u64 nameUnits)
{
    // The counts come from rows already read, so they fit in memory the index already took.
    fRows.reserve(std::size_t(rows));
    fNames.reserve(std::size_t(nameUnits));
}

void CEntryTree::AddRow(const TUTF16String& name, const TEntryBytes& bytes)
{
    CheckEntryPathDepth(name);
    if (fNames.size() + name.size() > std::numeric_limits<u32>::max() ||
        fRows.size() >= std::numeric_limits<u32>::max())
        ThrowPackageFormatViolation();
    fRows.push_back({u32(fNames.size()), u32(name.size()), bytes});
    fNames.insert(fNames.end(), name.begin(), name.end());
}

void CEntryTree::Finish()
{
    fNames.shrink_to_fit();
    fOrder.resize(fRows.size());
    for (u32 row = 0; row < fOrder.size(); ++row)
        fOrder[row] = row;
    std::sort(fOrder.begin(), fOrder.end(), [this](u32 a, u32 b) {
        const int order = CompareFolded(NameOf(a), NameOf(b));
        return order != 0 ? order < 0 : a < b;
    });
    // Each folder's run begins where a row's path first leaves the previous row's: the separators
    // past the units two neighbours share end folders that are new.
    fFolders = 0;
    for (u32 position = 0; position < fOrder.size(); ++position)
    {
        const TUTF16View name = SortedName(position);
        std::size_t shared = 0;
        if (position > 0)
        {
            const TUTF16View previous = SortedName(position - 1);
            shared = CommonFoldedPrefix(previous, name);
        }
        fFolders += CountSeparators(name.substr(shared));
    }
    fBlockFirst.clear();
    for (u32 block = 0; block < fOrder.size(); block += kBlock)
    {
        const u32 end = std::min<u32>(block + kBlock, u32(fOrder.size()));
        fBlockFirst.push_back(*std::min_element(fOrder.begin() + block, fOrder.begin() + end));
    }
}

TUTF16View CEntryTree::NameOf(u32 row) const
{
    return TUTF16View(fNames.data() + fRows[row].fNameStart, fRows[row].fNameLength);
}

u32 CEntryTree::RunEnd(u32 position, u32 end, u32 from, u32 to) const
{
    const TUTF16View key = SortedName(position).substr(from, to - from);
    const auto inRun = [&](u32 at) {
        const TUTF16View name = SortedName(at);
        return name.size() >= to && CompareFolded(name.substr(from, to - from), key) == 0;
    };
    // Runs are mostly short: gallop, then halve.
    u32 inside = position;
    u32 step = 1;
    while (end - inside > step && inRun(inside + step))
    {
        inside += step;
        step *= 2;
    }
    u32 outside = std::min<u64>(u64(inside) + step, end);
    while (outside - inside > 1)
    {
        const u32 middle = inside + (outside - inside) / 2;
        (inRun(middle) ? inside : outside) = middle;
    }
    return outside;
}

u32 CEntryTree::FirstRow(u32 first, u32 end) const
{
    u32 row = fOrder[first];
    u32 position = first;
    while (position < end && position % kBlock != 0)
        row = std::min(row, fOrder[position++]);
    while (end - position >= kBlock)
    {
        row = std::min(row, fBlockFirst[position / kBlock]);
        position += kBlock;
    }
    while (position < end)
        row = std::min(row, fOrder[position++]);
    return row;
}

u32 CEntryTree::LowerBound(u32 first, u32 end, u32 from, TUTF16View key) const
{
    const auto found = std::partition_point(fOrder.begin() + first, fOrder.begin() + end, [&](u32 row) {
        return CompareFolded(NameOf(row).substr(from), key) < 0;
    });
    return u32(found - fOrder.begin());
}

std::vector<TEntryChild> CEntryTree::List(const TEntryFolder& folder) const
{
    std::vector<TEntryChild> children;
    const u32 from = folder.fPathLength;
    for (u32 position = folder.fFirst; position < folder.fEnd;)
    {
        const TUTF16View name = SortedName(position);
        const std::size_t separator = name.find(kEntryPathSeparator, from);
        if (separator == TUTF16View::npos)
        {
            children.push_back({fOrder[position], false, {}});
            ++position;
            continue;
        }
        const u32 pathLength = u32(separator + 1);
        const u32 end = RunEnd(position, folder.fEnd, from, pathLength);
        children.push_back({FirstRow(position, end), true, {position, end, pathLength}});
        position = end;
    }
    std::sort(children.begin(), children.end(),
              [](const TEntryChild& a, const TEntryChild& b) { return a.fRow < b.fRow; });
    return children;
}

std::optional<TEntryChild> CEntryTree::Find(const TEntryFolder& folder, const TUTF16String& name) const
{
    if (name.find(kEntryPathSeparator) != TUTF16String::npos)
        return std::nullopt;
    const u32 from = folder.fPathLength;
    std::optional<TEntryChild> file;
    const u32 filePosition = LowerBound(folder.fFirst, folder.fEnd, from, name);
    if (filePosition < folder.fEnd && CompareFolded(SortedName(filePosition).substr(from), name) == 0)
        file = TEntryChild{fOrder[filePosition], false, {}};
    TUTF16String path = name;
    path.push_back(kEntryPathSeparator);
    const u32 pathLength = u32(from + path.size());
    const u32 folderPosition = LowerBound(filePosition, folder.fEnd, from, path);
    std::optional<TEntryChild> subfolder;
    if (folderPosition < folder.fEnd)
    {
        const TUTF16View candidate = SortedName(folderPosition);
        if (candidate.size() >= pathLength && CompareFolded(candidate.substr(from, path.size()), path) == 0)
        {
            const u32 end = RunEnd(folderPosition, folder.fEnd, from, pathLength);
            subfolder = TEntryChild{FirstRow(folderPosition, end), true, {folderPosition, end, pathLength}};
        }
    }
    if (file && subfolder)
        return file->fRow < subfolder->fRow ? file : subfolder;
    return file ? file : subfolder;
}

TUTF16String CEntryTree::GetName(const TEntryFolder& folder, const TEntryChild& child) const
{
    const TUTF16View name = NameOf(child.fRow);
    const std::size_t end = child.fIsFolder ? child.fFolder.fPathLength - 1 : name.size();
    return TUTF16String(name.substr(folder.fPathLength, end - folder.fPathLength));
}
