#pragma once
// Work ahead of its turn; the pack's threads as a whole: packing/THREADS.md.
// The files of a packing run in order, with their samples coded ahead of their turn on worker
// threads, each into memory of its own. Coding samples is most of a pack's work and one sample
// does not depend on another; the data file is still written by one thread in order, so it is
// the same byte for byte as one written without help.
#include "content/vfs/VirtualFileItem.h"
#include "packing/processors/FileTypeProcessors.h"
#include "packing/processors/ProcessorRegistry.h"
#include "packing/job/SampleRoutes.h"
#include "packing/job/SourceFilesKept.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace NSFerrant
{
class CMedia;
class COwnedMemoryMedia;
}
class CSampleFileTypePacker;

namespace NSVantlePacking
{
// The packed form of the sample from the source's position, in memory of its own, made as large
// as the source to begin with.
std::shared_ptr<NSFerrant::COwnedMemoryMedia> PackSampleToMemory(const CSampleFileTypePacker& packer,
                                                                NSFerrant::CMedia& source, u64 size);

class CSamplePackAhead
{
public:
    // routes: the plan, one record for each file, which says how it is read and coded. kept: the
    // bytes the verifying phase kept of sample files, by item; they are taken out when the work on
    // a file is planned, and a file planned to be packed from them is never opened again.
    CSamplePackAhead(std::vector<TSourceFile> files, const std::vector<TEntryRoute>& routes,
                     CSourceFilesKept* kept = nullptr);
    ~CSamplePackAhead();
    CSamplePackAhead(const CSamplePackAhead&) = delete;
    CSamplePackAhead& operator=(const CSamplePackAhead&) = delete;

    // How far the work on the current file is: done of total parts, or not known when total is
    // 0. It is called between two pieces of the work, so it may end it by throwing (a Stop).
    using TReport = std::function<void(u64 done, u64 total)>;

    // Does what PackFileToMedia does for the file at index, with the same result and failures:
    // copies the packed form a worker made, or packs the file here when it was not packed ahead
    // (also when memory ran out for it ahead). While it waits for a worker, and while it codes a
    // sample here (which for a large one takes seconds), report, when given, is told how far it
    // is. Indices are taken in increasing order.
    u64 Pack(std::size_t index, IReferenceRelocator& relocator, NSFerrant::CMedia& destination,
             const TReport& report = nullptr);

private:
    class CWindow;
    CSourceFilesKept::TKept TakeKept(const CItemPtr& file);
    std::vector<TSourceFile> fFiles;
    const std::vector<TEntryRoute>& fRoutes;
    CSourceFilesKept* fKept;
    std::unique_ptr<CWindow> fWindow;
};
} // namespace NSVantlePacking
