#include "packing/phases/SourceFolderReach.h"

#include "base/GroupedNumbers.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "filelib/WinPaths.h"
#include "gui/Alerts.h"
#include "packing/information/InformationFiles.h"

#include <string_view>

namespace NSVantlePacking
{
namespace
{
constexpr u16 kAlertTable = 128;
constexpr u16 kAlertInputFolderPathTooLong = 39;
} // namespace

void RefuseSourceFolderOutOfReach(const NSFileLibSupport::TDirSpecPtr& folder)
{
    // The splash's path is the folder's, its "\" and the name. The alert names the folder, and
    // counts its path, as it is written and typed: without the closing "\" of GetDirWinPath.
    const NSTextPackage::TUTF16String path = WinFolderPathAsWritten(NSFileLibSupport::GetDirWinPath(folder.get()));
    const std::size_t longest = kMaxPathUnits - std::string_view(kSplashFileName).size() - 1;
    if (path.size() <= longest)
        return;
    NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(kAlertTable, kAlertInputFolderPathTooLong),
                            {path, NSTextPackage::FormatGroupedNumber(i64(longest))});
    NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{}) << NSQuorral::XSilentAbort(""));
}
} // namespace NSVantlePacking
