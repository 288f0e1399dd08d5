#include "packing/ahead/SamplePackAhead.h"

#include "base/ForwardingMedia.h"
#include "base/Media.h"
#include "base/WorkAhead.h"
#include "filelib/FileMedia.h"
#include "packing/job/SampleRoutes.h"
#include "packing/processors/PackFile.h"
#include "packing/processors/ProcessorRegistry.h"
#include "packing/processors/ProcessorSupport.h"
#include "packing/processors/SampleProcessors.h"

#include <algorithm>
#include <new>

namespace NSVantlePacking
{
namespace
{
using TPacked = std::shared_ptr<const NSFerrant::COwnedMemoryMedia>;

// Beside a lone worker (two processors) the packing thread codes the later elements itself while
// the worker finishes the front one: two elements a thread left both threads idle half the time.
constexpr u32 kElementsAheadPerThread = 8;

IFileTypePacker* PackerOf(const TSourceFile& file)
{
    return file.fProcessors != nullptr ? file.fProcessors->fPacker : nullptr;
}

// Nothing when the file has grown past what is coded ahead since its size was read: it is
// packed in its turn then.
TPacked PackOpenedUnlessGrown(const CSampleFileTypePacker& packer, NSFerrant::CMedia& source)
{
    const u64 size = u64(source.GetSize());
    if (CodingOnceOpened(ECoding::kOnWorker, size) == ECoding::kStraightIntoPackage)
        return {};
    source.fPosition = 0;
    return PackSampleToMemory(packer, source, size);
}

// The source and destination of a sample coded in its turn, watched from the position they are at.
class CPassingMedia : public NSFerrant::CForwardingMedia
{
public:
    explicit CPassingMedia(NSFerrant::CMedia& inner) : CForwardingMedia(inner)
    {
        fPosition = inner.fPosition;
    }
};

// The source: how far the coding has read it.
class CReadExtent final : public CPassingMedia
{
public:
    using CPassingMedia::CPassingMedia;
    void Read(i64 offset, i64 size, void* destination) const override
    {
        CPassingMedia::Read(offset, size, destination);
        fEnd = std::max(fEnd, offset + size);
    }
    u64 GetEnd() const { return u64(fEnd); }

private:
    mutable i64 fEnd = 0;
};

// The destination: each write of coded bytes (a buffer of them, a block or so of the sample) is
// followed by a report of how far the coding has read its source.
class CReportingWrites final : public CPassingMedia
{
public:
    CReportingWrites(NSFerrant::CMedia& inner, const CReadExtent& source, u64 sourceSize,
                     const CSamplePackAhead::TReport& report)
        : CPassingMedia(inner), fSource(source), fSourceSize(sourceSize), fReport(report)
    {
    }
    void Write(i64 offset, i64 size, const void* source) override
    {
        CPassingMedia::Write(offset, size, source);
        fReport(fSource.GetEnd(), fSourceSize);
    }

private:
    const CReadExtent& fSource;
    u64 fSourceSize;
    const CSamplePackAhead::TReport& fReport;
};

// What PackFileToMedia does for a sample, telling the report how far the coding is.
u64 PackSampleReporting(const CSampleFileTypePacker& packer, const CItemPtr& file, NSFerrant::CMedia& destination,
                        const CSamplePackAhead::TReport& report)
{
    const std::shared_ptr<NSFerrant::CMedia> opened = OpenSourceMedia(file);
    CReadExtent source(*opened);
    CReportingWrites watched(destination, source, u64(opened->GetSize()), report);
    packer.PackOpened(source, watched);
    const i64 start = destination.fPosition;
    destination.fPosition = watched.fPosition;
    return u64(destination.fPosition - start);
}

// Opens the file on this thread, so that its system calls leave the planning thread.
TPacked PackFileOpenedHere(const CSampleFileTypePacker& packer, NSFileLib::IFileSpec& file)
{
    NSFileLibSupport::COpenFile source(&file);
    return PackOpenedUnlessGrown(packer, source);
}
} // namespace

std::shared_ptr<NSFerrant::COwnedMemoryMedia> PackSampleToMemory(const CSampleFileTypePacker& packer,
                                                                NSFerrant::CMedia& source, u64 size)
{
    auto packed = std::make_shared<NSFerrant::COwnedMemoryMedia>(i64(size));
    packer.PackOpened(source, *packed);
    return packed;
}

class CSamplePackAhead::CWindow : public CWorkAhead<TPacked>
{
public:
    using CWorkAhead<TPacked>::CWorkAhead;
};

CSamplePackAhead::CSamplePackAhead(std::vector<TSourceFile> files, const std::vector<TEntryRoute>& routes,
                                   CSourceFilesKept* kept)
    : fFiles(std::move(files)), fRoutes(routes), fKept(kept)
{
    const u32 threads = CWorkerThreads::GetProcessorThreadCount();
    // Items are not safe to share between threads: only the source's media or its file's spec
    // reaches a worker.
    auto prepare = [this](std::size_t index) -> std::optional<CWindow::TPrepared> {
        const CItemPtr& file = fFiles[index].fItem;
        const CSourceFilesKept::TKept kept = TakeKept(file);
        const auto* packer = dynamic_cast<const CSampleFileTypePacker*>(PackerOf(fFiles[index]));
        const TEntryRoute& route = fRoutes[index];
        if (packer == nullptr || route.fCoding == ECoding::kStraightIntoPackage)
            return std::nullopt;
        // Packed from the bytes its check kept, never opened again; a failure to pack them is the
        // file's.
        if (route.fKept != EKeptByCheck::kNothing && kept.fBytes)
        {
            const u64 size = u64(kept.fBytes->GetSize());
            if (route.fCoding == ECoding::kKept)
                return CWindow::TPrepared{.fTask = [packed = kept.fBytes] { return TPacked(packed); },
                                          .fBytes = size,
                                          .fInTurn = true};
            kept.fBytes->fPosition = 0;
            return CWindow::TPrepared{.fTask = [packer, bytes = kept.fBytes, size]
                                      { return PackSampleToMemory(*packer, *bytes, size); },
                                      .fBytes = size,
                                      .fInTurn = route.fCoding == ECoding::kInTurn};
        }
        // A file whose size its check read is opened by the worker that codes it.
        if (route.fOpenedByWorker)
            return CWindow::TPrepared{.fTask = [packer, spec = file->GetFileSpec()]
                                      { return PackFileOpenedHere(*packer, *spec); },
                                      .fBytes = route.fPlannedSize};
        // The size of the open file, not the item's: asking the item looks the file up again.
        const std::shared_ptr<NSFerrant::CMedia> source = OpenSourceMedia(file);
        source->fPosition = 0;
        const u64 size = u64(source->GetSize());
        const ECoding coding = CodingOnceOpened(route.fCoding, size);
        if (coding == ECoding::kStraightIntoPackage)
            return std::nullopt;
        return CWindow::TPrepared{.fTask = [packer, source, size]
                                  { return PackSampleToMemory(*packer, *source, size); },
                                  .fBytes = size,
                                  .fInTurn = coding == ECoding::kInTurn};
    };
    fWindow =
        std::make_unique<CWindow>(fFiles.size(), std::move(prepare),
                                  CWindow::TLimits{.fThreads = threads,
                                                   .fMostElements = threads * kElementsAheadPerThread,
                                                   .fMostBytes = kSampleRouteLimits.fMostBytesCodedAhead});
}

CSourceFilesKept::TKept CSamplePackAhead::TakeKept(const CItemPtr& file)
{
    if (fKept == nullptr)
        return {};
    return fKept->Take(file.Get());
}

CSamplePackAhead::~CSamplePackAhead() = default;

u64 CSamplePackAhead::Pack(std::size_t index, IReferenceRelocator& relocator, NSFerrant::CMedia& destination,
                           const TReport& report)
{
    CTaskResult<TPacked> ahead = fWindow->Take(index);
    TPacked packed;
    if (ahead.IsValid())
    {
        try
        {
            packed = ahead.Get(report ? [&report] { report(0, 0); } : std::function<void()>());
        }
        catch (const std::bad_alloc&)
        {
            // Memory ran out for the packed form ahead: the file is packed here, straight into
            // the data file, as one too large to be packed ahead is.
        }
    }
    if (packed)
    {
        NSFerrant::WriteBytes(destination, packed->GetSize(), packed->GetBytes().data());
        return u64(packed->GetSize());
    }
    const CItemPtr& file = fFiles[index].fItem;
    IFileTypePacker* filePacker = PackerOf(fFiles[index]);
    if (const auto* packer = dynamic_cast<const CSampleFileTypePacker*>(filePacker); packer && report)
        return PackSampleReporting(*packer, file, destination, report);
    return PackFileToMedia(file, filePacker, relocator, destination);
}
} // namespace NSVantlePacking
