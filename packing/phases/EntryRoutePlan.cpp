#include "packing/phases/EntryRoutePlan.h"

#include "content/vfs/ShellFile.h"
#include "packing/processors/SampleProcessors.h"

#include <set>

namespace NSVantlePacking
{
namespace
{
// The size its check read, for a file of the disk: only such a file opens as its spec does, so
// only it can be opened by the worker that codes it.
std::optional<u64> SizeReadByCheck(const CItemPtr& file, const TSourceFileSizes& sizes)
{
    if (dynamic_cast<NSVirtualFS::CShellFile*>(file.Get()) == nullptr || !file->IsRegularFile())
        return std::nullopt;
    const auto known = sizes.find(file.Get());
    if (known == sizes.end())
        return std::nullopt;
    return known->second;
}
} // namespace

std::vector<TEntryRoute> PlanEntryRoutes(const std::vector<TSourceFile>& files, const TSourceFileSizes& sizes,
                                         const CSourceFilesKept& kept)
{
    std::vector<TEntryRoute> plan;
    plan.reserve(files.size());
    // What is kept of a file is packed once, for the first entry that is that file.
    std::set<CSourceFilesKept::TItem> keptTaken;
    for (const TSourceFile& file : files)
    {
        const TFileTypeProcessors* processors = file.fProcessors;
        TSampleFacts facts{
            .fHasSampleVerifier = processors != nullptr &&
                                  dynamic_cast<const CSampleFileVerifier*>(processors->fVerifier) != nullptr,
            .fHasSamplePacker = processors != nullptr &&
                                dynamic_cast<const CSampleFileTypePacker*>(processors->fPacker) != nullptr};
        CSourceFilesKept::TKeptFacts keptOfFile;
        if (keptTaken.insert(file.fItem.Get()).second)
            keptOfFile = kept.KeptOf(file.fItem.Get());
        // A file kept is packed from the bytes kept, as large as they are.
        if (keptOfFile.fKept != EKeptByCheck::kNothing)
            facts.fSize = keptOfFile.fSize;
        else if (facts.fHasSamplePacker)
        {
            // A file with no sample packer is packed as any file of its type: its size plans nothing.
            if (const std::optional<u64> size = SizeReadByCheck(file.fItem, sizes))
            {
                facts.fSize = *size;
                facts.fSizeKnownFromCheck = true;
            }
        }
        plan.push_back(PlanRoute(facts, keptOfFile.fKept));
    }
    return plan;
}
} // namespace NSVantlePacking
