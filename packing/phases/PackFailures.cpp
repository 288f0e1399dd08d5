#include "packing/phases/PackFailures.h"

#include "base/GroupedNumbers.h"
#include "base/LossyTextConversions.h"
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "packing/information/TextEncoding.h"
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

std::optional<std::vector<NSTextPackage::TUTF16String>> InformationFileTooLarge(const std::exception& failure)
{
    const NSQuorral::CExceptionBodyMixin body = NSQuorral::GetExceptionBody(failure);
    const NSQuorral::TPropertyValue limit = NSQuorral::GetProperty(body, GetInformationFileLimitKey());
    if (!NSQuorral::HasTargetObjectType(body, GetVantleFileEntryObjectType()) ||
        limit.GetTag() != NSQuorral::kPropertyTag_Integer)
        return std::nullopt;
    const NSQuorral::TPropertyValue file = NSQuorral::GetProperty(body, NSQuorral::GetTargetObjectIDKey());
    return std::vector<NSTextPackage::TUTF16String>{
        NSTextPackage::FromUTF8(file.GetText() != nullptr ? file.GetText() : ""),
        NSTextPackage::FormatGroupedNumber(i64(limit.GetValue()))};
}
} // namespace NSVantlePacking
