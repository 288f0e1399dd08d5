#include "packing/phases/MadeInOutputFolder.h"

#include "base/FixedName.h"
#include "base/Quorral.h"

namespace NSVantlePacking
{
namespace
{
NSQuorral::TFixedName GetOutsideOutputFolderObjectType()
{
    return "vantleoutsidefolder";
}

[[noreturn]] void ThrowOutsideOutputFolder()
{
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << NSQuorral::XNotFound("");
    context.SetTargetObjectType(GetOutsideOutputFolderObjectType());
    NSQuorral::ThrowException(context);
}
} // namespace

bool IsOtherThanOutputFolder(const std::optional<CFolderIdentity>& holder,
                             const std::optional<CFolderIdentity>& outputFolder)
{
    return holder && outputFolder && !holder->IsSameFolder(*outputFolder);
}

void RefuseOutputFolderPathElsewhere(const NSTextPackage::TUTF16String& folderPath,
                                     const std::optional<CFolderIdentity>& outputFolder)
{
    if (IsOtherThanOutputFolder(CFolderIdentity::Read(folderPath), outputFolder))
        ThrowOutsideOutputFolder();
}

void RefuseFileOutsideOutputFolder(const NSTextPackage::TUTF16String& filePath,
                                   const std::optional<CFolderIdentity>& outputFolder)
{
    if (IsOtherThanOutputFolder(CFolderIdentity::ReadHolder(filePath), outputFolder))
        ThrowOutsideOutputFolder();
}

bool IsMadeOutsideOutputFolder(const std::exception& failure)
{
    return NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(failure), GetOutsideOutputFolderObjectType());
}
} // namespace NSVantlePacking
