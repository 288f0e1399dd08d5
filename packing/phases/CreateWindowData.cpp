#include "packing/phases/CreateWindowData.h"

#include "base/GroupedNumbers.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "base/TextConversions.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/WinFiles.h"
#include "gui/Alerts.h"
#include "packing/phases/CollectPhases.h"
#include "packing/phases/FoldersThroughDevices.h"
#include "packing/phases/PackDriver.h"
#include "packing/phases/PackFailures.h"
#include "packing/phases/PackageFileNames.h"
#include "packing/phases/SourceFolderReach.h"

#include <optional>
#include <utility>
#include <vector>

namespace NSVantlePacking
{
namespace
{
constexpr u16 kAlertTable = 128;
constexpr u16 kAlertNoName = 4;
constexpr u16 kAlertNoSplash = 12;
constexpr u16 kAlertBadSplash = 13;
constexpr u16 kAlertInformationFileTooLarge = 35;
constexpr i64 kSplashSide = 64;

// The alert of a failure that the folder's settings explain, if any.
std::optional<std::pair<u16, std::vector<NSTextPackage::TUTF16String>>> SettingsAlert(const std::exception& failure)
{
    const NSQuorral::CExceptionBodyMixin body = NSQuorral::GetExceptionBody(failure);
    const bool splash = NSQuorral::HasTargetObjectType(body, GetVantleSplashObjectType());
    if (dynamic_cast<const NSQuorral::XNotFound*>(&failure) != nullptr)
    {
        if (NSQuorral::HasTargetObjectType(body, GetVantleNameObjectType()))
            return std::pair{kAlertNoName, std::vector<NSTextPackage::TUTF16String>{}};
        if (splash)
            return std::pair{kAlertNoSplash, std::vector<NSTextPackage::TUTF16String>{}};
    }
    if (auto tooLarge = InformationFileTooLarge(failure))
        return std::pair{kAlertInformationFileTooLarge, std::move(*tooLarge)};
    if (dynamic_cast<const NSQuorral::XFormatViolation*>(&failure) != nullptr && splash)
    {
        const NSTextPackage::TUTF16String side = NSTextPackage::FormatGroupedNumber(kSplashSide);
        return std::pair{kAlertBadSplash, std::vector<NSTextPackage::TUTF16String>{side, side}};
    }
    return std::nullopt;
}

// An information file that could not be opened, or read under its name, which a pack names in
// the log it writes beside the package, fails the folder's choice as its read fails: the choice
// writes no log.
void ThrowIfInformationFileUnopened(const CPackJob& job, const NSFileLibSupport::TDirSpecPtr& folder)
{
    const NSQuorral::XNotFound unopened("information file could not be opened");
    if (!job.fFailedFiles.empty())
    {
        const CSourceNode& node = **job.fFailedFiles.begin();
        ThrowFileEntryFailure(unopened, node.GetDisplayPath(), node.GetRelativePath(),
                              GetPackedTypeOfNode(node));
    }
    const NSTextPackage::TUTF16String unread = FindUnreadInformationFile(job);
    if (!unread.empty())
        ThrowFileEntryFailure(unopened, NSFileLibSupport::GetDirWinPath(folder.get()) + unread, unread, 0);
}

void ReadSettingsInto(CCreateWindowData& data, const NSFileLibSupport::TDirSpecPtr& folder)
{
    RefuseSourceFolderOutOfReach(folder);
    TPackJobHandle job = MakeLightPackJob(GetPackFolderItem(EPackFolder::kInput, folder));
    try
    {
        CollectSourceEntries(job, nullptr);
        ReadPackageSettings(job, nullptr);
    }
    catch (const std::exception& failure)
    {
        // A folder gone meanwhile took its files with it: it is named, not what it held.
        const NSTextPackage::TUTF16String folderPath = NSFileLibSupport::GetDirWinPath(folder.get());
        if (dynamic_cast<const NSQuorral::XSilentAbort*>(&failure) == nullptr &&
            !WinDoesDirectoryExist(folderPath))
        {
            AlertInputFolderNotFound(folderPath);
        }
        else
        {
            ThrowIfInformationFileUnopened(*job, folder);
            const auto alert = SettingsAlert(failure);
            if (!alert)
                throw;
            NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(kAlertTable, alert->first), alert->second);
        }
        NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                                  << NSQuorral::XSilentAbort(""));
    }
    data.fInfo = job->fInfo;
    data.fSplashImage = job->fSplashImage;
}
} // namespace

void SetInputDirectory(CCreateWindowData& data, const NSFileLibSupport::TDirSpecPtr& folder)
{
    ResetVantleInfo(data);
    ReadSettingsInto(data, folder);
    data.fInputFolder = folder;
    if (data.fOutputFile)
        data.fOutputFile = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
            folder.get(), MakePackageFileName(data.fInfo));
}

void SetOutputFile(CCreateWindowData& data, const std::shared_ptr<NSFileLibSupport::CRobustFileSpec>& file)
{
    data.fOutputFile = file;
}

void SetOutputDirectory(CCreateWindowData& data, const NSFileLibSupport::TDirSpecPtr& folder)
{
    NSTextPackage::TUTF16String name = NSTextPackage::FromUTF8("output.vtl");
    if (data.fOutputFile)
        name = data.fOutputFile->GetFileName();
    else if (data.fInputFolder)
        name = MakePackageFileName(data.fInfo);
    data.fOutputFile = std::make_shared<NSFileLibSupport::CRobustFileSpec>(folder.get(), name);
}

void ResetVantleInfo(CCreateWindowData& data)
{
    data.fInfo = CVantleInfo();
    data.fSplashImage.reset();
    data.fExternalVantlesText.clear();
}
} // namespace NSVantlePacking
