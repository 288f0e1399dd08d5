/*
 * Gives the failures of a pack the tags by which later code tells them apart without relying on
 * their exception class. The throwing functions work alike: a fresh throw context takes in an
 * exception, receives a target object type and, where there is one, details such as a path, and is
 * thrown. The querying functions read those tags back from the exception's body, so both sides
 * must use the same names and keys.
 */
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

NSQuorral::TFixedName GetVantleReadBackObjectType()
{
    return "vantlereadback";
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

namespace
{
// The key of the integer property, 1, that marks the failure of an entry whose source file is gone.
NSQuorral::TFixedName GetVantleFileGoneKey()
{
    return "vantlefilegone";
}

// Shared by both throwers of entry failures, so that an entry that is gone and one that failed
// otherwise carry the same identifying properties.
void TagFileEntry(NSQuorral::CThrowContext& context, const NSTextPackage::TUTF16String& displayPath,
                  const NSTextPackage::TUTF16String& relativePath, u32 packedType)
{
    context.SetTargetObjectType(GetVantleFileEntryObjectType());
    context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetTargetObjectIDKey(),
                                                      NSTextPackage::UTF16ToUTF8Replacing(displayPath)));
    // Without a relative path the property is left out, so a reader finds it absent instead of set
    // to an empty text.
    if (!relativePath.empty())
        context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetSecondaryObjectIDKey(),
                                                          NSTextPackage::UTF16ToUTF8Replacing(relativePath)));
    context.SetProperty(NSQuorral::MakeIntegerProperty(GetVantleFileEntryTypeKey(), packedType));
}
} // namespace

// The package test comes first because tagging sets a new target object type: a write error of the
// package would then be reported as a fault of the entry. That branch rethrows the exception being
// handled, not the argument, so it must run inside a catch block; outside one there is no current
// exception to rethrow.
void ThrowFileEntryFailure(const std::exception& caught, const NSTextPackage::TUTF16String& displayPath,
                           const NSTextPackage::TUTF16String& relativePath, u32 packedType)
{
    // The package being written failed, not the entry written into it.
    if (IsPackageFileFailure(caught))
        std::rethrow_exception(std::current_exception());
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << caught;
    TagFileEntry(context, displayPath, relativePath, packedType);
    NSQuorral::ThrowException(context);
}

void ThrowFileEntryGone(const NSTextPackage::TUTF16String& displayPath,
                        const NSTextPackage::TUTF16String& relativePath, u32 packedType)
{
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    // Starts from a new XNotFound, not from a caught exception, so the error first met while
    // reading is not carried along.
    context << NSQuorral::XNotFound("");
    TagFileEntry(context, displayPath, relativePath, packedType);
    // The object type alone is the same as for other entry failures; this mark is what
    // IsFileGoneFailure looks for.
    context.SetProperty(NSQuorral::MakeIntegerProperty(GetVantleFileGoneKey(), 1));
    NSQuorral::ThrowException(context);
}

bool IsFileGoneFailure(const std::exception& failure)
{
    // Only the kind of the property is tested, not its value: an integer under this key is the
    // mark.
    return NSQuorral::GetProperty(NSQuorral::GetExceptionBody(failure), GetVantleFileGoneKey()).GetTag() ==
           NSQuorral::kPropertyTag_Integer;
}

// The path lands under the same target ID key that entry failures use for their display path; the
// object type tells a reader which of the two it is.
void ThrowReadBackFailure(const std::exception& caught, const NSTextPackage::TUTF16String& packagePath)
{
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << caught;
    context.SetTargetObjectType(GetVantleReadBackObjectType());
    context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetTargetObjectIDKey(),
                                                      NSTextPackage::UTF16ToUTF8Replacing(packagePath)));
    NSQuorral::ThrowException(context);
}

NSQuorral::TFixedName GetVantlePlacementObjectType()
{
    return "vantleplacement";
}

void ThrowPlacementFailure(const std::exception& caught)
{
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << caught;
    context.SetTargetObjectType(GetVantlePlacementObjectType());
    NSQuorral::ThrowException(context);
}

std::optional<std::vector<NSTextPackage::TUTF16String>> InformationFileTooLarge(const std::exception& failure)
{
    const NSQuorral::CExceptionBodyMixin body = NSQuorral::GetExceptionBody(failure);
    const NSQuorral::TPropertyValue limit = NSQuorral::GetProperty(body, GetInformationFileLimitKey());
    // Both conditions are needed: the limit property sets this case apart from the other failures
    // of an entry. Any other failure yields no value.
    if (!NSQuorral::HasTargetObjectType(body, GetVantleFileEntryObjectType()) ||
        limit.GetTag() != NSQuorral::kPropertyTag_Integer)
        return std::nullopt;
    const NSQuorral::TPropertyValue file = NSQuorral::GetProperty(body, NSQuorral::GetTargetObjectIDKey());
    // The order is fixed, path first and bound second. A failure without a path text gives an
    // empty first string, as a null pointer must not reach the conversion.
    return std::vector<NSTextPackage::TUTF16String>{
        NSTextPackage::FromUTF8(file.GetText() != nullptr ? file.GetText() : ""),
        NSTextPackage::FormatGroupedNumber(i64(limit.GetValue()))};
}
} // namespace NSVantlePacking
