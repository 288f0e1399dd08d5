#pragma once
// The bytes of the package's entries as the check of the package reads them in turn: a run of
// entries at a time, so that a folder of thousands of one-shots is read back in a few hundred
// reads instead of one for each entry. A run that cannot be read is not kept: each of its entries
// is then read on its own and meets its own failure, as it would without this.
#include "base/Media.h"
#include "base/Types.h"

#include <memory>

namespace NSVantlePacking
{
class CEntriesReadInRuns
{
public:
    explicit CEntriesReadInRuns(const NSFerrant::CMedia& package);
    CEntriesReadInRuns(const CEntriesReadInRuns&) = delete;
    CEntriesReadInRuns& operator=(const CEntriesReadInRuns&) = delete;

    // The entry's bytes, at start in the package and size long, as a window of their own: onto
    // the run read ahead, or onto the package itself for an entry larger than a run or one whose
    // run could not be read.
    std::unique_ptr<NSFerrant::CPartialMedia> OpenEntry(i64 start, i64 size);

private:
    bool ReadRunAt(i64 start, i64 size);

    const NSFerrant::CMedia& fPackage;
    i64 fPackageSize;
    std::unique_ptr<NSFerrant::COwnedMemoryMedia> fRun;
    i64 fRunStart = 0;
};
} // namespace NSVantlePacking
