/*
 * Opens a package once a probe has accepted it, and walks its index, handing each row to a visitor
 * together with the place of the entry's bytes. A walk first loads the index into memory and keeps
 * its own reference to the package data. The plain walk checks rows as it reaches them, while the
 * counted walk goes through the same memory twice, once to count and once to visit.
 */
#include "content/package/VantleReader.h"

#include "content/package/EntryRows.h"
#include "content/package/PackageFailures.h"
#include "content/package/VantleIndexRow.h"
#include "base/Media.h"

#include <vector>

namespace
{
// The whole index, [index start, data start), in one read of the package; the rows are parsed
// from memory. The header check keeps index start <= data start <= the package's size.
std::unique_ptr<NSFerrant::COwnedMemoryMedia> ReadIndex(const CVantleData& data)
{
    const CVantleInfo& info = data.GetInfo();
    const i64 indexSize = i64(info.fDataStart) - info.fIndexStart;
    if (indexSize == 0)
        return std::make_unique<NSFerrant::COwnedMemoryMedia>(0);
    std::vector<u8> bytes(static_cast<size_t>(indexSize));
    NSFerrant::ReadBytesAt(data.GetMedia(), info.fIndexStart, indexSize, bytes.data());
    return std::make_unique<NSFerrant::COwnedMemoryMedia>(std::move(bytes));
}

void VisitRows(const TVantleDataPtr& data, NSFerrant::COwnedMemoryMedia& index, IVantleEntryVisitor& visitor)
{
    const CVantleInfo& info = data->GetInfo();
    // The room for entries: a package of 1000 bytes with data start 400 leaves 600.
    const u64 dataAreaSize = u64(data->GetSize()) - info.fDataStart;
    CVantleIndexRow row;
    for (u32 i = 0; i < info.fFileCount; ++i)
    {
        // Taken before Read moves the position on. The index media counts from 0, so position 50
        // in an index that starts at 300 gives 350 from the start of the package.
        const u64 rowOffset = info.fIndexStart + u64(index.fPosition);
        row.Read(index);
        // The sum is formed in 64 bits: offset 0xFFFFFFFF with size 2 would wrap to 1 in 32 bits
        // and pass. An entry that ends exactly at the end of the data area is accepted.
        if (u64(row.fOffset) + row.fSize > dataAreaSize)
            ThrowPackageFormatViolation();
        const CVantleEntryLocation location{data,      rowOffset,   row.fOffset,
                                            row.fSize, row.fHidden, row.fPackedType};
        if (!visitor.Visit(location, row))
            return;
    }
}
} // namespace

CVantleReader::CVantleReader(const std::shared_ptr<NSFileLib::IFileSpec>& file, u32 kind) : fFile(file)
{
    if (!ProbeVantleFile(fFile.get()))
        ThrowPackageFormatViolation();
    fData = std::make_shared<CVantleData>(fFile.get(), kind);
}

CVantleReader::~CVantleReader() = default;

void CVantleReader::VisitEntries(IVantleEntryVisitor& visitor) const
{
    const TVantleDataPtr data = fData; // the walk holds the package open whatever the visitor drops
    const std::unique_ptr<NSFerrant::COwnedMemoryMedia> index = ReadIndex(*data);
    VisitRows(data, *index, visitor);
}

void CVantleReader::VisitEntriesCounted(IVantleEntryVisitor& visitor,
                                        const std::function<void(const TEntryRowCount& entries)>& beforeFirst) const
{
    const TVantleDataPtr data = fData;
    const std::unique_ptr<NSFerrant::COwnedMemoryMedia> index = ReadIndex(*data);
    // If counting throws, neither beforeFirst nor the visitor has been called.
    beforeFirst(CountEntryRows(*index, data->GetInfo().fFileCount));
    // Counting has moved through the rows, so the visiting pass must be set back to the first one.
    index->fPosition = 0;
    VisitRows(data, *index, visitor);
}

std::shared_ptr<NSFerrant::CMedia> CVantleReader::OpenMedia() const
{
    return OpenVantleWindow(fData, 0, fData->GetMedia().GetSize());
}
