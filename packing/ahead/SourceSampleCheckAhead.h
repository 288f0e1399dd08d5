#pragma once
// Work ahead of its turn; the pack's threads as a whole: packing/THREADS.md.
// The files of the verifying phase in order, with their samples checked ahead of their turn on
// worker threads, a batch of files to a task. A sample's check reads only its own bytes; what the
// outcome does to the job (a failed file collected, the walk going on) still happens in the
// file's turn on the verifying thread, so the phase ends as one that checks each file in turn.
#include "base/TaskResult.h"
#include "content/vfs/VirtualFileItem.h"
#include "packing/job/SourceFileSizes.h"
#include "packing/job/SourceFilesKept.h"
#include "packing/processors/ProcessorRegistry.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace NSVantlePacking
{
class CSourceSampleCheckAhead
{
public:
    // The bytes of each small sample that passes its check ahead are kept in kept, within its
    // budget; those of the smallest in their packed form.
    CSourceSampleCheckAhead(std::vector<TSourceFile> files, CSourceFilesKept& kept);
    ~CSourceSampleCheckAhead();
    CSourceSampleCheckAhead(const CSourceSampleCheckAhead&) = delete;
    CSourceSampleCheckAhead& operator=(const CSourceSampleCheckAhead&) = delete;

    // The check of the file at index made ahead: Get() ends as VerifySourceFile would for the
    // file, or an empty result (IsValid is false) when the file is verified in its turn instead.
    // Indices are taken in increasing order.
    CTaskResult<void> Take(std::size_t index);
    // The size each sample checked ahead had when its check read it; a file no check has read
    // yet is left out.
    void CollectSizes(TSourceFileSizes& sizes) const;

private:
    class CWindow;

    std::vector<TSourceFile> fFiles;
    // Written by the check of each file on its worker; 0 where no check has read the file.
    std::vector<std::atomic<u64>> fSizes;
    CSourceFilesKept& fKept;
    // Last member: destroyed first, so no check is left to keep a file.
    std::unique_ptr<CWindow> fWindow;
};
} // namespace NSVantlePacking
