#include "packing/phases/FoldersThroughDevices.h"

#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "filelib/WinPaths.h"
#include "gui/Alerts.h"

namespace NSVantlePacking
{
namespace
{
constexpr u16 kAlertTable = 128;
constexpr u16 kAlertInputFolderThroughDevice = 40;
constexpr u16 kAlertOutputFolderThroughDevice = 41;
} // namespace

void RefuseFolderThroughDevice(EPackFolder folder, const NSTextPackage::TUTF16String& folderPath)
{
    const NSTextPackage::TUTF16String deviceFolder = WinFolderNamedAsDevice(folderPath);
    if (deviceFolder.empty())
        return;
    NSTrellisUtils::DoAlert(
        NSFerrant::MakeAlertID(kAlertTable, folder == EPackFolder::kInput ? kAlertInputFolderThroughDevice
                                                                          : kAlertOutputFolderThroughDevice),
        {WinFolderPathAsWritten(folderPath), deviceFolder});
    NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{}) << NSQuorral::XSilentAbort(""));
}
} // namespace NSVantlePacking
