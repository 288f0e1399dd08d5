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
} // namespace

bool IsOtherThanOutputFolder(const std::optional<CFolderIdentity>& holder,
                             const std::optional<CFolderIdentity>& outputFolder)
{
    return holder && outputFolder && !holder->IsSameFolder(*outputFolder);
}

void RefuseFileOutsideOutputFolder(const NSTextPackage::TUTF16String& filePath,
                                   const std::optional<CFolderIdentity>& outputFolder)
{
    if (!IsOtherThanOutputFolder(CFolderIdentity::ReadHolder(filePath), outputFolder))
        return;
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << NSQuorral::XNotFound("");
    context.SetTargetObjectType(GetOutsideOutputFolderObjectType());
    NSQuorral::ThrowException(context);
}

bool IsMadeOutsideOutputFolder(const std::exception& failure)
{
    return NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(failure), GetOutsideOutputFolderObjectType());
}
} // namespace NSVantlePacking
