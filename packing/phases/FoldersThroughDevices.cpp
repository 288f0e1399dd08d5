#include "packing/phases/FoldersThroughDevices.h"

#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/WinFiles.h"
#include "filelib/WinPaths.h"
#include "gui/Alerts.h"

#include <exception>

namespace NSVantlePacking
{
namespace
{
constexpr u16 kAlertTable = 128;
constexpr u16 kAlertInputFolderThroughDevice = 40;
constexpr u16 kAlertOutputFolderThroughDevice = 41;

void RefuseFolderThroughDevice(EPackFolder role, const NSTextPackage::TUTF16String& folderPath)
{
    const NSTextPackage::TUTF16String deviceFolder = WinFolderNamedAsDevice(folderPath);
    if (deviceFolder.empty())
        return;
    NSTrellisUtils::DoAlert(
        NSFerrant::MakeAlertID(kAlertTable, role == EPackFolder::kInput ? kAlertInputFolderThroughDevice
                                                                        : kAlertOutputFolderThroughDevice),
        {WinFolderPathAsWritten(folderPath), deviceFolder});
    NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{}) << NSQuorral::XSilentAbort(""));
}
} // namespace

CItemPtr GetPackFolderItem(EPackFolder role, const NSFileLibSupport::TDirSpecPtr& folder)
{
    try
    {
        return GetItemForFolder(folder);
    }
    catch (const std::exception&)
    {
        // A folder gone meanwhile is told as gone by the caller, whatever its path goes through.
        const NSTextPackage::TUTF16String path = NSFileLibSupport::GetDirWinPath(folder.get());
        if (WinDoesDirectoryExist(path))
            RefuseFolderThroughDevice(role, path);
        throw;
    }
}
} // namespace NSVantlePacking
