#include "packing/phases/PackDriver.h"

#include "base/GroupedNumbers.h"
#include "base/LossyTextConversions.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "base/Win32Calls.h"
#include "base/TextConversions.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/FolderIdentity.h"
#include "filelib/WinFileLocks.h"
#include "filelib/WinFileRefusals.h"
#include "filelib/WinFiles.h"
#include "filelib/WinPaths.h"
#include "gui/Alerts.h"
#include "packing/phases/CollectPhases.h"
#include "packing/phases/FoldersThroughDevices.h"
#include "packing/phases/MadeInOutputFolder.h"
#include "packing/phases/PackFailures.h"
#include "packing/phases/PackageFileMedia.h"
#include "packing/phases/PackageFileNames.h"
#include "packing/phases/PackageFilePhases.h"
#include "packing/phases/PackingLog.h"
#include "packing/phases/PlacedFiles.h"
#include "packing/phases/SourceFolderReach.h"
#include "packing/phases/UnexpectedFailures.h"
#include "packing/phases/VerifyAndPackPhases.h"

#include <algorithm>
#include <new>
#include <optional>

namespace NSVantlePacking
{
namespace
{
using NSTextPackage::TUTF16String;

constexpr u16 kAlertTable = 128;
constexpr u16 kAlertNoName = 4;
constexpr u16 kAlertPackComplete = 5;
constexpr u16 kAlertPackWithWarnings = 6;
constexpr u16 kAlertPackAborted = 7;
constexpr u16 kAlertBadFormat = 8;
constexpr u16 kAlertNotPacked = 9;
constexpr u16 kAlertNoSplash = 12;
constexpr u16 kAlertBadSplash = 13;
constexpr u16 kAlertFileExists = 20;
constexpr u16 kAlertUnresolvedReferences = 24;
constexpr u16 kAlertFileError = 25;
constexpr u16 kAlertBrokenShortcut = 26;
constexpr u16 kAlertBeingPacked = 27;
constexpr u16 kAlertPackageTooLarge = 28;
constexpr u16 kAlertNoOutputFolder = 29;
constexpr u16 kAlertNameTooLong = 31;
constexpr u16 kAlertFolderPathTooLong = 32;
constexpr u16 kAlertFolderNotWritable = 33;
constexpr u16 kAlertDiskFull = 34;
constexpr u16 kAlertInformationFileTooLarge = 35;
constexpr u16 kAlertTooManyFolders = 36;
constexpr u16 kAlertFileGone = 37;
constexpr u16 kAlertPackageUnreadable = 38;
constexpr u16 kAlertUnexpectedFailure = 42;
constexpr u16 kAlertUnexpectedFailureWithLog = 43;
constexpr u16 kAlertNoInputFolder = 44;
constexpr u16 kAlertNameTakenByFolder = 45;
constexpr u16 kAlertPackCompleteLogUnnamed = 47;
// The longest name a file of a folder may have: in UTF-16 units, and in the UTF-8 bytes that
// the file systems under Wine count.
constexpr std::size_t kMaxFileNameUnits = 255;
constexpr i64 kSplashSide = 64;

TLogOpener gLogOpener = &OpenLogFile;

u32 Alert(u16 id, const std::vector<TUTF16String>& parameters = {})
{
    return NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(kAlertTable, id), parameters);
}

[[noreturn]] void ThrowSilentAbort()
{
    NSQuorral::ThrowException(NSQuorral::CThrowContext(NSQuorral::TThrowSite{})
                              << NSQuorral::XSilentAbort(""));
}

// The alert a failure of the phases stands for, with its parameters; none for a failure that
// passes to the caller unchanged.
struct TFailureAlert
{
    u16 fAlert;
    std::vector<TUTF16String> fParameters;
};

template <class TException> bool IsKind(const std::exception& failure)
{
    return dynamic_cast<const TException*>(&failure) != nullptr;
}

std::optional<TFailureAlert> MapFailureToAlert(const std::exception& failure)
{
    // Memory runs out for the process, whatever file it was reading: a lack of memory is told as
    // one, wherever it came.
    if (IsKind<NSQuorral::XSilentAbort>(failure) || IsKind<std::bad_alloc>(failure))
        return std::nullopt;
    const NSQuorral::CExceptionBodyMixin body = NSQuorral::GetExceptionBody(failure);
    const auto tagged = [&](const NSQuorral::TFixedName& type)
    { return NSQuorral::HasTargetObjectType(body, type); };
    const NSQuorral::TPropertyValue id = NSQuorral::GetProperty(body, NSQuorral::GetTargetObjectIDKey());
    const TUTF16String object = NSTextPackage::FromUTF8(id.GetText() != nullptr ? id.GetText() : "");
    const bool notFound = IsKind<NSQuorral::XNotFound>(failure) || IsKind<NSQuorral::XOpen>(failure);
    const bool entry = tagged(GetVantleFileEntryObjectType());
    const bool splash = tagged(GetVantleSplashObjectType());
    if (notFound && tagged(GetVantleNameObjectType()))
        return TFailureAlert{kAlertNoName, {}};
    if (notFound && splash)
        return TFailureAlert{kAlertNoSplash, {}};
    if (notFound && entry && IsFileGoneFailure(failure))
        return TFailureAlert{kAlertFileGone, {object}};
    if (notFound && entry)
        return TFailureAlert{kAlertNotPacked, {object}};
    if (IsKind<NSQuorral::XFormatViolation>(failure) && splash)
    {
        const TUTF16String side = NSTextPackage::FormatGroupedNumber(kSplashSide);
        return TFailureAlert{kAlertBadSplash, {side, side}};
    }
    if (IsKind<NSQuorral::XFormatViolation>(failure) && entry)
        return TFailureAlert{kAlertBadFormat, {object}};
    if (IsKind<NSQuorral::XResolve>(failure) && entry)
        return TFailureAlert{kAlertUnresolvedReferences, {object}};
    if (IsKind<NSQuorral::XResolve>(failure) &&
        (tagged(NSQuorral::GetFileObjectType()) || tagged(NSQuorral::GetDirectoryObjectType()) ||
         tagged(NSQuorral::GetVolumeObjectType())))
        return TFailureAlert{kAlertBrokenShortcut, {object}};
    if (const auto tooLarge = InformationFileTooLarge(failure))
        return TFailureAlert{kAlertInformationFileTooLarge, *tooLarge};
    if (splash || entry)
        return TFailureAlert{kAlertFileError, {object}};
    if (tagged(GetVantleReadBackObjectType()))
        return TFailureAlert{kAlertPackageUnreadable, {object}};
    if (IsKind<NSQuorral::XFormatViolation>(failure) && IsPackageFileFailure(failure))
        return TFailureAlert{kAlertPackageTooLarge, {}};
    if (IsKind<NSQuorral::XFormatViolation>(failure) && tagged(GetVantleTreeObjectType()))
    {
        const auto number = [&](const NSQuorral::TFixedName& key)
        { return NSTextPackage::FormatGroupedNumber(i64(NSQuorral::GetProperty(body, key).GetValue())); };
        return TFailureAlert{kAlertTooManyFolders,
                             {number(GetTreeFoldersKey()), number(GetTreeFilesKey()), number(GetTreeBoundKey())}};
    }
    return std::nullopt;
}

// Under the name given, or else the log's own; naming what stopped the pack when given.
NSFileLibSupport::TFileSpecPtr WriteJobLog(const CPackJob& job, u8 complete, const TUTF16String& name = {},
                                           const TUTF16String& stoppedBy = {})
{
    const TPackingLogContents contents{job.fUnresolvedReferences,
                                       job.fExternalReferences,
                                       job.fFailedFiles,
                                       job.fUnreadFiles,
                                       job.fBrokenReferences,
                                       job.GetReportedProhibitedDeviceUsers(),
                                       job.GetReportedUnreferencedSamples(),
                                       job.GetSkippedReferrers(),
                                       job.GetOutsideShortcuts(),
                                       complete,
                                       stoppedBy};
    RefuseOutputFolderPathElsewhere(NSFileLibSupport::GetDirWinPath(job.fOutputFolder->GetDirSpec().get()),
                                    job.fOutputFolderIdentity);
    const NSFileLibSupport::TFileSpecPtr log =
        name.empty() ? WritePackingLog(job.fInputFolder, job.fOutputFolder, job.fInfo, contents)
                     : WritePackingLogAs(name, job.fInputFolder, job.fOutputFolder, contents);
    const TUTF16String path = NSFileLibSupport::GetFileWinPath(log.get());
    try
    {
        RefuseFileOutsideOutputFolder(path, job.fOutputFolderIdentity);
    }
    catch (...)
    {
        Win32Calls().DeleteFileW(NSTextPackage::AsWide(path));
        throw;
    }
    return log;
}

void OfferLog(u16 alert, const std::vector<TUTF16String>& parameters,
              const NSFileLibSupport::TFileSpecPtr& log)
{
    if (Alert(alert, parameters) == kAlertNextToLastButton)
        gLogOpener(log);
}

// What every way out of the driver does once the job exists.
void FinishJob(CPackJob& job, CVantleInfo& info, std::shared_ptr<NSFerrant::CVRAMBitmap>& splash)
{
    if (job.fInfo.fName.empty())
        return;
    info = job.fInfo;
    splash = job.fSplashImage;
}

void ForgetPackage(const CPackJob& job) noexcept
{
    try
    {
        GetItemDatabase().RebuildCache();
        if (!job.fInfo.fName.empty())
            GetItemDatabase().UnmountVantle(THashedString(job.fInfo.fName));
    }
    catch (...)
    {
        // Only caches are dropped here; the pack's outcome stands.
    }
}

[[noreturn]] void RefuseWithAlert(u16 alert, const std::vector<TUTF16String>& parameters)
{
    Alert(alert, parameters);
    ThrowSilentAbort();
}

// The pack's folders by their Windows paths as chosen (ending in "\"), and the package's file
// name: what the alerts name, whatever has become of the folders on disk since.
struct TPackPaths
{
    TUTF16String fInputFolder;
    TUTF16String fOutputFolder;
    TUTF16String fFileName;
    // The output folder as it was before the pack took its lock there, when its file system tells
    // folders apart.
    std::optional<CFolderIdentity> fOutputFolderIdentity;
};

std::optional<CFolderIdentity> ReadKnownFolderIdentity(const TUTF16String& folder)
{
    std::optional<CFolderIdentity> identity = CFolderIdentity::Read(folder);
    // Asked now, while the path leads to this folder: the answer is kept.
    if (identity && !identity->IsSameFolder(*identity))
        return std::nullopt;
    return identity;
}

// The output folder is gone from its path when no folder is there, or another one, as a link put
// in its place leads to another folder.
bool IsOutputFolderGone(const TPackPaths& paths)
{
    return !WinDoesDirectoryExist(paths.fOutputFolder) ||
           IsOtherThanOutputFolder(CFolderIdentity::Read(paths.fOutputFolder), paths.fOutputFolderIdentity);
}

// Every file the pack writes beside the package must be one the system can make there: its
// hidden temporary file, lock and pending log, and its log, under the longest name it may take.
void RefuseNamesOutOfReach(const TUTF16String& outputFolder, const TUTF16String& fileName,
                           const TUTF16String& logFileName)
{
    std::size_t longest = 0;
    for (const TUTF16String& name : {MakeLockFileName(fileName), MakeTemporaryPackageFileName(fileName),
                                     MakePendingLogFileName(fileName), logFileName})
    {
        if (name.size() > kMaxFileNameUnits ||
            NSTextPackage::UTF16ToUTF8Replacing(name).size() > kMaxFileNameUnits)
            RefuseWithAlert(kAlertNameTooLong, {fileName});
        longest = std::max(longest, name.size());
    }
    if (outputFolder.size() + longest <= kMaxPathUnits)
        return;
    // The alert names the folder, and counts its path, as it is written and typed, as the source
    // folder's alert does.
    const TUTF16String written = WinFolderPathAsWritten(outputFolder);
    RefuseWithAlert(kAlertFolderPathTooLong,
                    {written, NSTextPackage::FormatGroupedNumber(
                                  i64(kMaxPathUnits - longest - (outputFolder.size() - written.size())))});
}

// A folder under the name of a file the pack writes into the output folder refuses that file, as a
// refused access: it is named, before the work and whenever a failure may have met it.
void RefuseNamesTakenByFolders(const TPackPaths& paths)
{
    for (const TUTF16String& name :
         {paths.fFileName, MakeLockFileName(paths.fFileName), MakeTemporaryPackageFileName(paths.fFileName),
          MakePendingLogFileName(paths.fFileName)})
        if (WinDoesDirectoryExist(paths.fOutputFolder + name))
            RefuseWithAlert(kAlertNameTakenByFolder, {WinFolderPathAsWritten(paths.fOutputFolder), name});
}

// A failure of the system to let the pack have a file, as another program or a protection refuses it.
bool IsRefusal(const std::exception& failure)
{
    return IsKind<NSQuorral::XPermission>(failure) || IsKind<NSQuorral::XReadOnly>(failure) ||
           IsKind<NSQuorral::XLocked>(failure);
}

// The file of that name in the output folder, named with why it does not give way to the pack's
// own: as far as the system tells beforehand, or, once it refused the pack, whatever it tells. An
// output folder that refuses every file is told as the folder's, not the file's.
std::optional<TUTF16String> FileNotReplaced(const TPackPaths& paths, const TUTF16String& name, bool refused)
{
    const TUTF16String path = paths.fOutputFolder + name;
    const EFileRefusal refusal = refused ? WinWhyFileWasNotReplaced(path) : WinWhyFileCannotBeReplaced(path);
    if (refusal == EFileRefusal::kNone)
        return std::nullopt;
    if (refusal == EFileRefusal::kFolderRefuses)
        RefuseWithAlert(kAlertFolderNotWritable, {paths.fOutputFolder});
    return DescribeFileNotReplaced(path, refusal);
}

void RefuseFileNotReplaced(const TPackPaths& paths, const TUTF16String& name, bool refused)
{
    if (const std::optional<TUTF16String> file = FileNotReplaced(paths, name, refused))
        RefuseWithAlert(kAlertUnexpectedFailure, {*file});
}

// A folder that cannot hold the pack's files is named, whatever call found it out.
void ReportOutputFolderFailure(const TPackPaths& paths, const std::exception& failure)
{
    if (IsKind<NSQuorral::XSilentAbort>(failure))
        return;
    const TUTF16String& outputFolder = paths.fOutputFolder;
    if (IsOutputFolderGone(paths) || IsMadeOutsideOutputFolder(failure))
        RefuseWithAlert(kAlertNoOutputFolder, {outputFolder});
    RefuseNamesTakenByFolders(paths);
    if (IsKind<NSQuorral::XPermission>(failure) || IsKind<NSQuorral::XReadOnly>(failure) ||
        IsKind<NSQuorral::XCreate>(failure))
        RefuseWithAlert(kAlertFolderNotWritable, {outputFolder});
    if (IsKind<NSQuorral::XOutOfSpace>(failure))
        RefuseWithAlert(kAlertDiskFull, {outputFolder});
}

// Whatever failed while the source folder is gone, or is no longer a folder, failed because of it.
void ReportInputFolderGone(const TPackPaths& paths, const std::exception& failure)
{
    if (IsKind<NSQuorral::XSilentAbort>(failure) || WinDoesDirectoryExist(paths.fInputFolder))
        return;
    AlertInputFolderNotFound(paths.fInputFolder);
    ThrowSilentAbort();
}

// The item of one of the pack's folders: one gone since it was looked at is told by its alert.
template <class TReport>
CItemPtr GetFolderItemOfPack(EPackFolder role, const NSFileLibSupport::TDirSpecPtr& folder,
                             const TPackPaths& paths, TReport report)
{
    try
    {
        return GetPackFolderItem(role, folder);
    }
    catch (const std::exception& failure)
    {
        report(paths, failure);
        throw;
    }
}

// One pack at a time writes a package into a folder: a second one would share its temporary
// file with the first.
std::unique_ptr<CWinFileLock> TakeOutputLock(const TPackPaths& paths)
{
    const TUTF16String lockName = MakeLockFileName(paths.fFileName);
    std::unique_ptr<CWinFileLock> lock;
    try
    {
        lock = CWinFileLock::TryTake(paths.fOutputFolder + lockName);
    }
    catch (const std::exception& failure)
    {
        // A lock left by an earlier pack that cannot be taken over is named, not the folder.
        if (IsRefusal(failure))
            RefuseFileNotReplaced(paths, lockName, true);
        ReportOutputFolderFailure(paths, failure);
        throw;
    }
    if (!lock)
    {
        // No pack holds a lock that another program holds open: that file is named, with why.
        if (!CWinFileLock::IsHeldAsLock(paths.fOutputFolder + lockName))
            RefuseFileNotReplaced(paths, lockName, true);
        RefuseWithAlert(kAlertBeingPacked, {paths.fFileName});
    }
    TellLockTaken(paths.fOutputFolder + lockName, lockName);
    // A link put in the folder's place as the lock was taken leads to another folder, where the lock
    // was made or where the pack's next files would be: the lock goes with its handle, and nothing
    // more of the pack is made. A folder gone from its path is found as the pack makes its item.
    const std::optional<CFolderIdentity>& known = paths.fOutputFolderIdentity;
    if (IsOtherThanOutputFolder(lock->ReadFolder(), known) ||
        IsOtherThanOutputFolder(CFolderIdentity::Read(paths.fOutputFolder), known))
        RefuseWithAlert(kAlertNoOutputFolder, {paths.fOutputFolder});
    return lock;
}

void RunPhases(TPackJobHandle& job, const TPackPaths& paths, IVantlePackingProgress* progress)
{
    CollectSourceEntries(job, progress);
    ReadPackageSettings(job, progress);
    // The NAME read now names the log; the output file's name may have come from elsewhere.
    RefuseNamesOutOfReach(paths.fOutputFolder, job->fOutputFileName,
                          MakeLongestLogFileName(job->fInfo.fName, job->fOutputFolder));
    FilterEntries(job, progress);
    VerifySourceFiles(job, progress);
    PackEntriesToDataFile(job, progress);
    WritePackageHeader(job, progress);
    WritePackageIndex(job, progress);
    CompletePackageHeader(job, progress);
    VerifyPackageFile(job, progress);
}

// The log of a package put in place, and whether it took its own name.
struct TPlacedLog
{
    NSFileLibSupport::TFileSpecPtr fLog;
    bool fNamed;
};

// The log is written before the package takes its name, so that a log that cannot be written
// fails the pack while an earlier package still stands; it is written under a hidden name and
// takes its own only after the package has taken its, so that however the pack ends, even
// killed, a log stands only beside the package it describes.
TPlacedLog PutPackageInPlaceWithLog(TPackJobHandle& job, const TPackPaths& paths,
                                    IVantlePackingProgress* progress)
{
    // Each log is a new file in the output folder: one refused is the folder's failure.
    const auto inOutputFolder = [&](auto call)
    {
        try
        {
            return call();
        }
        catch (const std::exception& failure)
        {
            ReportOutputFolderFailure(paths, failure);
            throw;
        }
    };
    // A link put in the output folder's place leads to another folder: nothing goes there.
    if (IsOutputFolderGone(paths))
        NSQuorral::Throw<NSQuorral::XNotFound>();
    const TUTF16String pendingName = MakePendingLogFileName(job->fOutputFileName);
    const NSFileLibSupport::TFileSpecPtr pending =
        inOutputFolder([&] { return WriteJobLog(*job, 1, pendingName); });
    const TUTF16String pendingPath = NSFileLibSupport::GetFileWinPath(pending.get());
    try
    {
        PutPackageInPlace(job, progress);
    }
    catch (...)
    {
        Win32Calls().DeleteFileW(NSTextPackage::AsWide(pendingPath));
        throw;
    }
    // The package is in place and the earlier one gone, whatever follows: a log that cannot take
    // its name now (the folder moved away or made unwritable meanwhile) stays beside the package
    // under its hidden name, and the pack is told made, naming where its log is.
    try
    {
        return {PutPackingLogInPlace(pending, job->fOutputFolder, job->fInfo), true};
    }
    catch (...)
    {
        TellFilePlaced(pendingPath, pendingName);
        return {pending, false};
    }
}

void ReportResult(CPackJob& job, const CVantleInfo& info, const TPlacedLog& placed)
{
    const NSFileLibSupport::TFileSpecPtr& log = placed.fLog;
    const TUTF16String count = NSTextPackage::FormatGroupedNumber(info.fFileCount);
    if (!placed.fNamed)
        OfferLog(kAlertPackCompleteLogUnnamed, {count, MakePendingLogFileName(job.fOutputFileName)}, log);
    else if (job.HasProblems())
        OfferLog(kAlertPackAborted, {}, log);
    else if (job.HasWarnings())
        OfferLog(kAlertPackWithWarnings, {count}, log);
    else
        Alert(kAlertPackComplete, {count});
}

// A failure that none of the pack's alerts names is told by its kind and what it names: passed
// on, it would be told without naming the pack, often naming nothing at all. Once the NAME is
// known the pack leaves its log, as far as it came, wherever it can be written.
[[noreturn]] void ReportUnexpectedFailure(const std::exception* failure)
{
    RefuseWithAlert(kAlertUnexpectedFailure, {DescribeUnexpectedFailure(failure)});
}

// The pack stopped by the cause given, with its log as far as it came once the NAME is known; the
// log names what stopped the pack when given.
[[noreturn]] void ReportStop(CPackJob& job, const TPackPaths& paths, const TUTF16String& cause,
                             const TUTF16String& stoppedBy)
{
    NSFileLibSupport::TFileSpecPtr log;
    try
    {
        if (!job.fInfo.fName.empty())
            log = WriteJobLog(job, 0, {}, stoppedBy);
    }
    catch (const std::exception&)
    {
        // The failure told is the one that ended the pack.
    }
    // An output folder deleted as the pack ends fails its last files first, the folder a moment
    // later: the failure was the folder's, and the log went with it.
    if (IsOutputFolderGone(paths))
        RefuseWithAlert(kAlertNoOutputFolder, {paths.fOutputFolder});
    if (!log)
        RefuseWithAlert(kAlertUnexpectedFailure, {cause});
    OfferLog(kAlertUnexpectedFailureWithLog, {cause}, log);
    ThrowSilentAbort();
}

[[noreturn]] void ReportUnexpectedFailure(CPackJob& job, const TPackPaths& paths, const std::exception* failure)
{
    ReportStop(job, paths, DescribeUnexpectedFailure(failure), {});
}

// A refusal of the earlier package to be replaced, or of an earlier pack's unfinished package to
// be made anew, is told naming that file, in the alert and in the log.
void ReportFileNotReplaced(CPackJob& job, const TPackPaths& paths, const std::exception& failure)
{
    std::optional<TUTF16String> file;
    if (NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(failure), GetVantlePlacementObjectType()))
        file = FileNotReplaced(paths, paths.fFileName, true);
    else if (IsPackageFileFailure(failure))
        file = FileNotReplaced(paths, MakeTemporaryPackageFileName(paths.fFileName), true);
    if (file)
        ReportStop(job, paths, *file, *file);
}

[[noreturn]] void ReportFailure(CPackJob& job, const TPackPaths& paths, const std::exception& failure)
{
    if (IsRefusal(failure) && !IsOutputFolderGone(paths))
        ReportFileNotReplaced(job, paths, failure);
    // Whatever failed in a folder that is gone failed because it is gone; a full disk or a
    // refused write is told of the folder the package was written into.
    if (IsOutputFolderGone(paths) || IsMadeOutsideOutputFolder(failure) || IsPackageFileFailure(failure) ||
        IsKind<NSQuorral::XOutOfSpace>(failure))
        ReportOutputFolderFailure(paths, failure);
    if (!IsKind<NSQuorral::XSilentAbort>(failure))
        RefuseNamesTakenByFolders(paths);
    ReportInputFolderGone(paths, failure);
    if (IsKind<NSQuorral::XAbort>(failure))
    {
        if (!job.HasProblems() && !job.HasWarnings())
            ThrowSilentAbort();
        NSFileLibSupport::TFileSpecPtr log;
        try
        {
            log = WriteJobLog(job, 0);
        }
        catch (const std::exception& logFailure)
        {
            ReportOutputFolderFailure(paths, logFailure);
            throw;
        }
        OfferLog(kAlertPackAborted, {}, log);
        ThrowSilentAbort();
    }
    if (IsKind<NSQuorral::XSilentAbort>(failure))
        throw;
    const std::optional<TFailureAlert> alert = MapFailureToAlert(failure);
    if (!alert)
    {
        // A refusal that names none of the pack's files is the output folder's when it takes no new
        // file, as a folder on a drive made write-protected meanwhile does.
        if (IsRefusal(failure) && WinDoesFolderRefuseNewFiles(paths.fOutputFolder))
            RefuseWithAlert(kAlertFolderNotWritable, {paths.fOutputFolder});
        ReportUnexpectedFailure(job, paths, &failure);
    }
    Alert(alert->fAlert, alert->fParameters);
    ThrowSilentAbort();
}
} // namespace

void AlertInputFolderNotFound(const TUTF16String& inputFolder)
{
    Alert(kAlertNoInputFolder, {WinFolderPathAsWritten(inputFolder)});
}

void AlertOutputFolderNotFound(const TUTF16String& outputFolder)
{
    Alert(kAlertNoOutputFolder, {outputFolder});
}

TLogOpener SetLogOpener(TLogOpener opener)
{
    const TLogOpener previous = gLogOpener;
    gLogOpener = opener;
    return previous;
}

namespace
{
void PackAndReport(const NSFileLibSupport::TDirSpecPtr& inputFolder,
                   const std::shared_ptr<NSFileLibSupport::CRobustFileSpec>& outputFile, CVantleInfo& info,
                   std::shared_ptr<NSFerrant::CVRAMBitmap>& splash, u8 warnExternalReferences,
                   IVantlePackingProgress* progress)
{
    const NSFileLibSupport::TDirSpecPtr outputFolder = outputFile->GetDirSpec();
    const TUTF16String fileName = outputFile->GetFileName();
    TPackPaths paths{NSFileLibSupport::GetDirWinPath(inputFolder.get()),
                     NSFileLibSupport::GetDirWinPath(outputFolder.get()), fileName, std::nullopt};
    const TUTF16String& outputFolderPath = paths.fOutputFolder;
    const TUTF16String& inputFolderPath = paths.fInputFolder;
    // Refused before any work: a pack that cannot write its files would fail only at its end.
    if (!WinDoesDirectoryExist(outputFolderPath))
        RefuseWithAlert(kAlertNoOutputFolder, {outputFolderPath});
    if (!WinDoesDirectoryExist(inputFolderPath))
    {
        AlertInputFolderNotFound(inputFolderPath);
        ThrowSilentAbort();
    }
    RefuseNamesOutOfReach(outputFolderPath, fileName, MakeLongestLogFileName(PackageNameOfFile(fileName)));
    RefuseSourceFolderOutOfReach(inputFolder);
    RefuseNamesTakenByFolders(paths);
    // Known before the lock is taken, so that a link put in the folder's place from then on leads
    // to a folder known as another.
    paths.fOutputFolderIdentity = ReadKnownFolderIdentity(outputFolderPath);
    const std::unique_ptr<CWinFileLock> outputLock = TakeOutputLock(paths);
    // An earlier package that could not be replaced would refuse the pack only at its end.
    RefuseFileNotReplaced(paths, fileName, false);
    // "Replace" deletes nothing: the new package takes the old one's place only once complete.
    if (NSFileLibSupport::DoesChildFileExist(outputFolder.get(), fileName) &&
        Alert(kAlertFileExists, {fileName}) != kAlertLastButton)
        ThrowSilentAbort();
    const CItemPtr outputFolderItem =
        GetFolderItemOfPack(EPackFolder::kOutput, outputFolder, paths, &ReportOutputFolderFailure);
    const CItemPtr inputFolderItem =
        GetFolderItemOfPack(EPackFolder::kInput, inputFolder, paths, &ReportInputFolderGone);
    TPackJobHandle job =
        std::make_unique<CPackJob>(inputFolderItem, outputFolderItem, fileName, warnExternalReferences);
    job->fOutputFolderIdentity = paths.fOutputFolderIdentity;
    DiscardUnfinishedPackage(*job);
    try
    {
        // A log left pending by an earlier pack that could not be removed would refuse the pack
        // only at its end. (Its unfinished package may still be let go by a flush, which the
        // pack waits for: a refusal of it is told when the package is made.)
        RefuseFileNotReplaced(paths, MakePendingLogFileName(fileName), true);
        {
            CItemDatabaseBatch batch;
            try
            {
                RunPhases(job, paths, progress);
                // A package whose check found broken references is no package: the pack is
                // reported aborted, its log says so, and an earlier package of its name stays.
                TPlacedLog log;
                if (job->HasProblems())
                {
                    log = {WriteJobLog(*job, 0), true};
                    DiscardUnfinishedPackage(*job);
                }
                else
                {
                    log = PutPackageInPlaceWithLog(job, paths, progress);
                }
                info = job->fInfo;
                ReportResult(*job, info, log);
            }
            catch (const std::exception& failure)
            {
                DiscardUnfinishedPackage(*job);
                ReportFailure(*job, paths, failure);
            }
            catch (...)
            {
                DiscardUnfinishedPackage(*job);
                ReportUnexpectedFailure(*job, paths, nullptr);
            }
        }
        ForgetPackage(*job);
        FinishJob(*job, info, splash);
    }
    catch (...)
    {
        ForgetPackage(*job);
        FinishJob(*job, info, splash);
        throw;
    }
    // A package whose check found broken references was reported aborted and discarded: the pack
    // leaves as every other abort does.
    if (job->HasProblems())
        ThrowSilentAbort();
}
} // namespace

void PackVantle(const NSFileLibSupport::TDirSpecPtr& inputFolder,
                const std::shared_ptr<NSFileLibSupport::CRobustFileSpec>& outputFile, CVantleInfo& info,
                std::shared_ptr<NSFerrant::CVRAMBitmap>& splash, u8 warnExternalReferences,
                IVantlePackingProgress* progress)
{
    // What the pack's own reports let pass: a failure before the job exists, or one met while a
    // failure was being reported, such as a log that could not be written.
    try
    {
        PackAndReport(inputFolder, outputFile, info, splash, warnExternalReferences, progress);
    }
    catch (const NSQuorral::XSilentAbort&)
    {
        throw;
    }
    catch (const std::exception& failure)
    {
        ReportUnexpectedFailure(&failure);
    }
    catch (...)
    {
        ReportUnexpectedFailure(nullptr);
    }
}
} // namespace NSVantlePacking
