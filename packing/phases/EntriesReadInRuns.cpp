#include "packing/phases/EntriesReadInRuns.h"

#include "packing/job/SampleRoutes.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace NSVantlePacking
{
namespace
{
constexpr i64 kRunBytes = i64(kSampleRouteLimits.fEntryRun);
constexpr i64 kLargestEntryInRun = i64(kSampleRouteLimits.fLargestEntryInRun);
} // namespace

CEntriesReadInRuns::CEntriesReadInRuns(const NSFerrant::CMedia& package)
    : fPackage(package), fPackageSize(package.GetSize())
{
}

std::unique_ptr<NSFerrant::CPartialMedia> CEntriesReadInRuns::OpenEntry(i64 start, i64 size)
{
    const bool inRun = fRun && start >= fRunStart && size <= fRun->GetSize() - (start - fRunStart);
    if (inRun || (size <= kLargestEntryInRun && ReadRunAt(start, size)))
        return std::make_unique<NSFerrant::CPartialMedia>(*fRun, start - fRunStart, size);
    return std::make_unique<NSFerrant::CPartialMedia>(fPackage, start, size);
}

bool CEntriesReadInRuns::ReadRunAt(i64 start, i64 size)
{
    fRun.reset();
    const i64 length = std::min(kRunBytes, fPackageSize - start);
    if (start < 0 || length < size)
        return false;
    try
    {
        std::vector<u8> bytes(static_cast<std::size_t>(length));
        fPackage.Read(start, length, bytes.data());
        fRun = std::make_unique<NSFerrant::COwnedMemoryMedia>(std::move(bytes));
        fRunStart = start;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace NSVantlePacking
