#include "packing/phases/PackFailures.h"

#include "base/Quorral.h"
#include "base/LossyTextConversions.h"
#include "packing/phases/PackageFileMedia.h"

namespace NSVantlePacking
{
NSQuorral::TFixedName GetVantleNameObjectType()
{
    return "vantlename";
}

NSQuorral::TFixedName GetVantleSplashObjectType()
{
    return "vantlesplash";
}

NSQuorral::TFixedName GetVantleFileEntryObjectType()
{
    return "vantlefileentry";
}

NSQuorral::TFixedName GetVantleFileEntryTypeKey()
{
    return "vantlefileentrytype";
}

NSQuorral::TFixedName GetVantleTreeObjectType()
{
    return "vantletree";
}

NSQuorral::TFixedName GetTreeFoldersKey()
{
    return "tree_folders";
}

NSQuorral::TFixedName GetTreeFilesKey()
{
    return "tree_files";
}

NSQuorral::TFixedName GetTreeBoundKey()
{
    return "tree_bound";
}

void ThrowFileEntryFailure(const std::exception& caught, const NSTextPackage::TUTF16String& displayPath,
                           const NSTextPackage::TUTF16String& relativePath, u32 packedType)
{
    // The package being written failed, not the entry written into it.
    if (IsPackageFileFailure(caught))
        std::rethrow_exception(std::current_exception());
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << caught;
    context.SetTargetObjectType(GetVantleFileEntryObjectType());
    context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetTargetObjectIDKey(),
                                                      NSTextPackage::UTF16ToUTF8Replacing(displayPath)));
    if (!relativePath.empty())
        context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetSecondaryObjectIDKey(),
                                                          NSTextPackage::UTF16ToUTF8Replacing(relativePath)));
    context.SetProperty(NSQuorral::MakeIntegerProperty(GetVantleFileEntryTypeKey(), packedType));
    NSQuorral::ThrowException(context);
}
} // namespace NSVantlePacking
