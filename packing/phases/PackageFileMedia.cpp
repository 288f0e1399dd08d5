/*
 * Wraps the package file so that a failure in making, reading, writing, sizing or keeping it
 * leaves with the package's object type. The calls go through one helper that catches, tags and
 * throws again, while the forwarding base does the actual input and output. IsPackageFileFailure
 * reads the same tag, which lets code that packs an entry tell the two kinds of failure apart.
 */
#include "packing/phases/PackageFileMedia.h"

#include "base/ObjectTypeNames.h"
#include "base/Quorral.h"

namespace NSVantlePacking
{
namespace
{
template <class TCall> auto AsPackageFailure(TCall&& call)
{
    try
    {
        return call();
    }
    catch (const std::exception& failure)
    {
        // A failure that already bears the package's type goes on unchanged, so passing through
        // the helper twice adds no second tag.
        if (IsPackageFileFailure(failure))
            throw;
        NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
        context << failure;
        context.SetTargetObjectType(NSQuorral::GetVantleObjectType());
        NSQuorral::ThrowException(context);
    }
}
} // namespace

// The forwarding base keeps a reference to the file this object then owns.
CPackageFileMedia::CPackageFileMedia(std::unique_ptr<NSFileLibSupport::COpenFile> file)
    : CForwardingMedia(static_cast<NSFerrant::CMedia&>(*file)), fFile(std::move(file))
{
}

std::unique_ptr<CPackageFileMedia> CreatePackageFileMedia(NSFileLib::IDirSpec* folder,
                                                          const NSTextPackage::TUTF16String& name,
                                                          u32 creator, u32 fileType)
{
    // The lambda covers the opening of the file, the step whose failure must be tagged; the
    // wrapper is then built around the opened file.
    return std::make_unique<CPackageFileMedia>(AsPackageFailure(
        [&]
        {
            return std::make_unique<NSFileLibSupport::COpenFile>(
                folder, name, creator, fileType, NSFileLibSupport::COpenFile::ELife::kDeletedUnlessKept);
        }));
}

void CPackageFileMedia::Read(i64 offset, i64 size, void* destination) const
{
    AsPackageFailure([&] { CForwardingMedia::Read(offset, size, destination); });
}

void CPackageFileMedia::Write(i64 offset, i64 size, const void* source)
{
    AsPackageFailure([&] { CForwardingMedia::Write(offset, size, source); });
}

// Must come before this object is destroyed, since closing an unkept file deletes it;
// CompletePackageHeader calls it after the last header write.
void CPackageFileMedia::Keep()
{
    AsPackageFailure([&] { fFile->Keep(); });
}

i64 CPackageFileMedia::GetSize() const
{
    return AsPackageFailure([&] { return CForwardingMedia::GetSize(); });
}

bool IsPackageFileFailure(const std::exception& failure)
{
    return NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(failure), NSQuorral::GetVantleObjectType());
}
} // namespace NSVantlePacking
