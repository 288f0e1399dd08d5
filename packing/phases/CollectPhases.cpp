#include "packing/phases/CollectPhases.h"

#include "base/Quorral.h"
#include "base/LossyTextConversions.h"
#include "base/Throw.h"
#include "base/VersionNumbers.h"
#include "gui/ScanLineWriters.h"
#include "gui/VRAMBitmap.h"
#include "base/Media.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/WinPaths.h"
#include "media/codec/ImageCodecLibraries.h"
#include "packing/phases/FilesMissedByWalk.h"
#include "packing/information/InfoText.h"
#include "packing/information/InformationFiles.h"
#include "packing/phases/PackFailures.h"
#include "packing/phases/PackageFileNames.h"
#include "packing/phases/PackageTreeBound.h"
#include "packing/progress/PhaseProgress.h"
#include "packing/processors/ProcessorRegistry.h"
#include "packing/information/SkipItems.h"
#include "packing/job/SourcePaths.h"

namespace NSVantlePacking
{
namespace
{
constexpr u32 kSplashSide = 64;

[[noreturn]] void ThrowTagged(const std::exception& exception, const NSQuorral::TFixedName& objectType)
{
    NSQuorral::ThrowException(
        (NSQuorral::CThrowContext(NSQuorral::TThrowSite{}) << exception).SetTargetObjectType(objectType));
}

// What the information files give, gathered before the job takes it.
struct TPackageSettings
{
    NSTextPackage::TUTF16String fName;
    NSTextPackage::TUTF16String fComments;
    NSTextPackage::TUTF16String fURL;
    NSTextPackage::TUTF16String fCopyright;
    NSFerrant::TVersion fVersion{1, 0, 0};
    SPackSettings fSettings;
    std::shared_ptr<NSFerrant::CVRAMBitmap> fSplash;
};

void ReadInfoText(const CSourceNode& node, TPackageSettings& settings)
{
    const std::shared_ptr<NSFerrant::CMedia> media = node.fResolvedItem->OpenMedia();
    if (!media)
        NSQuorral::Throw<NSQuorral::XOpen>();
    settings.fSettings = SPackSettings();
    const CVantleInfo info = ParseInfoText(*media, settings.fSettings);
    for (auto [read, field] :
         {std::pair{&info.fName, &settings.fName}, std::pair{&info.fComments, &settings.fComments},
          std::pair{&info.fURL, &settings.fURL}, std::pair{&info.fCopyright, &settings.fCopyright}})
        if (!read->empty())
            *field = *read;
    settings.fVersion = info.fPackageVersion;
}

// Refuses an image of any size but the splash's when the decoder announces it, before a row is
// decoded.
class CSplashScanLineWriter final : public NSFerrant::C32ScanLineWriter
{
public:
    std::unique_ptr<NSFerrant::CVRAMBitmap> CreateTarget(u32 width, u32 height) override
    {
        if (width != kSplashSide || height != kSplashSide)
        {
            fWrongSize = true;
            NSQuorral::Throw<NSQuorral::XFormatViolation>();
        }
        return C32ScanLineWriter::CreateTarget(width, height);
    }

    bool fWrongSize = false;
};

// Null for an image of the wrong size or one that is no JPEG: the splash's alert tells what it
// must be.
std::shared_ptr<NSFerrant::CVRAMBitmap> DecodeSplash(const CSourceNode& node)
{
    const std::shared_ptr<NSFerrant::CMedia> media = node.fResolvedItem->OpenMedia();
    if (!media)
        NSQuorral::Throw<NSQuorral::XOpen>();
    CSplashScanLineWriter writer;
    try
    {
        NSFerrant::GetGlisk().Decode(*media, writer);
    }
    catch (const std::exception& failure)
    {
        if (writer.fWrongSize || dynamic_cast<const NSQuorral::XFormatViolation*>(&failure) != nullptr ||
            dynamic_cast<const NSQuorral::XUnsupportedFormat*>(&failure) != nullptr)
            return nullptr;
        throw;
    }
    return writer.TakeBitmap();
}

void ThrowSplashSizeError(const CSourceNode& node, u32 packedType)
{
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << NSQuorral::XFormatViolation("Splash file size error");
    context.SetTargetObjectType(GetVantleSplashObjectType());
    context.SetProperty(NSQuorral::MakeIntegerProperty(GetVantleFileEntryTypeKey(), packedType));
    context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetTargetObjectIDKey(),
                                                      NSTextPackage::UTF16ToUTF8Replacing(node.GetDisplayPath())));
    context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetSecondaryObjectIDKey(),
                                                      NSTextPackage::UTF16ToUTF8Replacing(node.GetRelativePath())));
    NSQuorral::ThrowException(context);
}

// Whether the failure is that of a file that could not be opened as a file on disk: gone since
// it was listed, or a device or a pipe under its name (a Linux folder's, through Wine).
bool IsUnopenedFile(const std::exception& failure)
{
    return dynamic_cast<const NSQuorral::XNotFound*>(&failure) != nullptr ||
           dynamic_cast<const NSQuorral::XOpen*>(&failure) != nullptr;
}

// Reads one information file or the splash into the settings; answers whether the entry leaves
// the list. A file that could not be opened is kept among the job's failed files, as a sample
// is; any other that cannot be read is named in the failure, so that its alert names it.
bool TakeInformationFile(CPackJob& job, CSourceNode& node, TPackageSettings& settings)
{
    const EInformationFile kind = ClassifyInformationFile(node);
    if (kind == kNotInformationFile)
        return false;
    const u32 packedType = GetPackedTypeOfNode(node);
    std::shared_ptr<NSFerrant::CVRAMBitmap> splash;
    try
    {
        switch (kind)
        {
        case kInfoFile:
            ReadInfoText(node, settings);
            break;
        case kNameFile:
            settings.fName = ReadTextFile(node);
            break;
        case kCommentsFile:
            settings.fComments = ReadTextFile(node);
            break;
        case kURLFile:
            settings.fURL = ReadTextFile(node);
            break;
        case kCopyrightFile:
            settings.fCopyright = ReadTextFile(node);
            break;
        case kVersionFile:
            settings.fVersion = NSFerrant::ParseVersion(ReadTextFile(node));
            break;
        default:
            splash = DecodeSplash(node);
            break;
        }
    }
    catch (const NSQuorral::XSilentAbort&)
    {
        throw;
    }
    catch (const std::exception& failure)
    {
        if (!IsUnopenedFile(failure))
            ThrowFileEntryFailure(failure, node.GetDisplayPath(), node.GetRelativePath(), packedType);
        job.fFailedFiles.insert(&node);
        return false;
    }
    if (kind != kSplashFile)
        return true;
    u32 size[2] = {0, 0};
    if (splash)
        splash->GetSize(size);
    if (size[0] != kSplashSide || size[1] != kSplashSide)
        ThrowSplashSizeError(node, packedType);
    settings.fSplash = std::move(splash);
    return false;
}

std::optional<CFolderIdentity> ReadIdentityOfFolder(const CItemPtr& folder)
{
    if (!folder->IsFileSystemFolder())
        return std::nullopt;
    return CFolderIdentity::Read(NSFileLibSupport::GetDirWinPath(folder->GetDirSpec().get()));
}

bool IsSameFolderOnDisk(const CFolderIdentity* a, const CFolderIdentity* b)
{
    return a && b && a->IsSameFolder(*b);
}

// Whether the folder is, on disk, the source folder or one of the folders it lies in: a symbolic
// link or junction leads there under a path of its own.
bool IsReachedAgainOnDisk(const CPackJob& job, const CSourceNode& folder)
{
    const CFolderIdentity* identity = folder.fFolderIdentity.get();
    if (IsSameFolderOnDisk(identity, job.fInputFolderIdentity ? &*job.fInputFolderIdentity : nullptr))
        return true;
    for (const CSourceNode* ancestor = folder.fParent; ancestor != nullptr; ancestor = ancestor->fParent)
        if (IsSameFolderOnDisk(ancestor->fFolderIdentity.get(), identity))
            return true;
    return false;
}

// Whether the folder, reached through a shortcut, is in the shell's view the source folder, one
// of its ancestors or a folder it lies in. Only a shortcut can lead there: a folder listed in its
// parent lies deeper than the source folder and than every folder above it in the tree, so the
// shell's comparison, which binds every level of both items (about a millisecond a pair under
// Wine), is left to shortcuts.
bool LeadsBackUpInTheShell(const CPackJob& job, const CSourceNode& folder)
{
    if (folder.fResolvedItem.Get() == folder.fItem.Get())
        return false;
    if (!IsOutsideFolder(job.fInputFolder, folder.fResolvedItem))
        return true;
    for (const CSourceNode* ancestor = folder.fParent; ancestor != nullptr; ancestor = ancestor->fParent)
        if (ancestor->fResolvedItem == folder.fResolvedItem)
            return true;
    return false;
}

// A folder shortcut or link that leads back to the folder it lies in, or to the source folder or
// one of its ancestors, would be walked forever: it is reported as a broken shortcut.
void RefuseEndlessShortcut(const CPackJob& job, CSourceNode& folder)
{
    bool endless = LeadsBackUpInTheShell(job, folder);
    if (!endless)
    {
        if (std::optional<CFolderIdentity> identity = ReadIdentityOfFolder(folder.fResolvedItem))
            folder.fFolderIdentity = std::make_unique<const CFolderIdentity>(std::move(*identity));
        endless = IsReachedAgainOnDisk(job, folder);
    }
    if (!endless)
        return;
    NSQuorral::CThrowContext context(NSQuorral::TThrowSite{});
    context << NSQuorral::XResolve("");
    context.SetTargetObjectType(NSQuorral::GetFileObjectType());
    context.SetProperty(NSQuorral::MakeStringProperty(NSQuorral::GetTargetObjectIDKey(),
                                                      NSTextPackage::UTF16ToUTF8Replacing(folder.GetDisplayPath())));
    NSQuorral::ThrowException(context);
}

bool IsShortcutOutside(const CPackJob& job, const CSourceNode& node)
{
    return node.fResolvedItem.Get() != node.fItem.Get() && !(node.fResolvedItem == node.fItem) &&
           IsOutsideFolder(node.fResolvedItem, job.fInputFolder);
}
// Copies the settings of the information files into the job's flags and device list.
void ApplySettings(CPackJob& job, const SPackSettings& settings)
{
    job.fProhibitedDevices = settings.fProhibitedDevices;
    job.fWarnAboutProhibitedDevices = settings.fWarnAboutProhibitedDevices;
    job.fSkipProhibitedDevices = settings.fSkipProhibitedDevices;
    job.fWarnAboutUnusedSamples = settings.fWarnAboutUnusedSamples;
    job.fSkipUnusedSamples = settings.fSkipUnusedSamples;
    job.fPropagateSampleSkipping = settings.fPropagateSampleSkipping;
}
} // namespace

NSTextPackage::TUTF16String FindUnreadInformationFile(const CPackJob& job)
{
    for (const NSTextPackage::TUTF16String& path : job.fUnreadFiles)
    {
        // A file below a folder has a "/" in its log path.
        const bool inSourceFolder = path.find(u16(u'/')) == NSTextPackage::TUTF16String::npos;
        if (inSourceFolder && !WinIsNameReachedAtPathEnd(path) &&
            ClassifyInformationFileName(WinNameReachedAtPathEnd(path)) != kNotInformationFile)
            return path;
    }
    return {};
}

bool IsOutsideFolder(const CItemPtr& item, const CItemPtr& folder)
{
    for (CItemPtr step = item; !step.IsEmpty(); step = step->GetParent())
        if (step.Get() == folder.Get() || step == folder)
            return false;
    return true;
}

const TFileTypeProcessors* GetProcessorsOfNode(const CSourceNode& node)
{
    if (node.fProcessorsFound == 0)
    {
        node.fProcessors = FindProcessors(node.fResolvedItem);
        node.fProcessorsFound = 1;
    }
    return node.fProcessors;
}

u32 GetPackedTypeOfNode(const CSourceNode& node)
{
    const TFileTypeProcessors* processors = GetProcessorsOfNode(node);
    return processors != nullptr && processors->fPacker != nullptr ? processors->fPacker->GetPackedType() : 0;
}

void CollectSourceEntries(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    job->fInputFolderIdentity = ReadIdentityOfFolder(job->fInputFolder);
    std::vector<CItemPtr> children;
    job->fInputFolder->GetChildren(children, nullptr);
    const TWalkedFolder walked = GetWalkedSourceFolder(*job);
    NoteFilesMissedByWalk(*job, walked, children);
    SetAsideNamesWithoutUTF8Form(*job, walked, children);
    job->fEntries.reserve(children.size());
    BeginPhase(job, progress, 0, children.size());
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        auto node = std::make_unique<CSourceNode>(children[i]);
        ReportItem(job, progress, i, node.get(), node->GetRelativePath());
        job->fEntries.push_back(std::move(node));
    }
    SortSourceNodes(job->fEntries);
    EndPhase(job, progress, 0);
}

void ReadPackageSettings(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    BeginPhase(job, progress, 1, job->fEntries.size());
    TPackageSettings settings;
    u64 index = 0;
    for (auto entry = job->fEntries.begin(); entry != job->fEntries.end(); ++index)
    {
        ReportItem(job, progress, index, entry->get(), (*entry)->GetRelativePath());
        if (TakeInformationFile(*job, **entry, settings))
            entry = job->fEntries.erase(entry);
        else
            ++entry;
    }
    // Information files that could not be opened, or read under their names, end the pack here,
    // named in its log, which takes the package file's name where the NAME is among them.
    const bool unopened = !job->fFailedFiles.empty() || !FindUnreadInformationFile(*job).empty();
    if (settings.fName.empty() && unopened)
        settings.fName = PackageNameOfFile(job->fOutputFileName);
    if (settings.fName.empty())
        ThrowTagged(NSQuorral::XNotFound("vantle name not found"), GetVantleNameObjectType());
    if (!settings.fSplash && !unopened)
        ThrowTagged(NSQuorral::XNotFound("splash file not found"), GetVantleSplashObjectType());
    job->fInfo = CVantleInfo(settings.fName, settings.fComments, settings.fURL, settings.fCopyright,
                             settings.fVersion);
    if (job->fOutputFileName.empty())
        job->fOutputFileName = MakePackageFileName(job->fInfo);
    job->fSplashImage = settings.fSplash;
    if (unopened)
        ThrowIfVerificationFailed(*job);
    ApplySettings(*job, settings.fSettings);
    job->fSkipItemsTree =
        BuildSkipItemsTree(job->fInputFolder, settings.fSettings.fSkipItems, &job->fOutsideShortcuts);
    for (auto entry = job->fEntries.begin(); entry != job->fEntries.end();)
    {
        if (!IsSkipItem(*job->fSkipItemsTree, (*entry)->fItem))
        {
            ++entry;
            continue;
        }
        (*entry)->fRemoved = 1;
        job->fRemovedEntries.push_back(std::move(*entry));
        entry = job->fEntries.erase(entry);
    }
    EndPhase(job, progress, 1);
}

void FilterEntries(TPackJobHandle& job, IVantlePackingProgress* progress)
{
    BeginPhase(job, progress, 2, 0);
    TSourceNodes kept;
    u32 count = 0;
    for (std::unique_ptr<CSourceNode>& entry : job->fEntries)
    {
        if (entry->fIsFolder != 0)
        {
            ScanSourceTree(job, *entry, count, progress);
            kept.push_back(std::move(entry));
            continue;
        }
        ReportItem(job, progress, 0, entry.get(), entry->GetRelativePath());
        if (GetPackedTypeOfNode(*entry) != 0)
        {
            ++count;
            kept.push_back(std::move(entry));
        }
    }
    job->fEntries.swap(kept);
    job->fInfo.fFileCount = count;
    ThrowIfTreeBeyondBounds(*job);
    EndPhase(job, progress, 2);
}

namespace
{
TWalkedFolder GetWalkedFolder(const CPackJob& job, const CSourceNode& folder)
{
    return GetWalkedSubfolder(folder.fParent != nullptr ? GetWalkedFolder(job, *folder.fParent)
                                                        : GetWalkedSourceFolder(job),
                              folder);
}

// ScanSourceTree with where the folder lies, handed down so that the walk's time grows with the
// depth of the folders, not with its square.
void ScanFolder(TPackJobHandle& job, CSourceNode& folder, const TWalkedFolder& walked, u32& count,
                IVantlePackingProgress* progress)
{
    RefuseEndlessShortcut(*job, folder);
    std::vector<CItemPtr> children;
    folder.fResolvedItem->GetChildren(children, nullptr);
    NoteFilesMissedByWalk(*job, walked, children);
    SetAsideNamesWithoutUTF8Form(*job, walked, children);
    if (IsShortcutOutside(*job, folder))
        job->fOutsideShortcuts.insert(&folder);
    TSourceNodes kept;
    for (const CItemPtr& child : children)
    {
        if (IsSkipItem(*job->fSkipItemsTree, child))
            continue;
        auto node = std::make_unique<CSourceNode>(&folder, child);
        ReportItem(job, progress, 0, node.get(), node->GetRelativePath());
        if (node->fIsFolder != 0)
        {
            ScanFolder(job, *node, GetWalkedSubfolder(walked, *node), count, progress);
            kept.push_back(std::move(node));
            continue;
        }
        if (GetPackedTypeOfNode(*node) == 0)
            continue;
        ++count;
        if (IsShortcutOutside(*job, *node))
            job->fOutsideShortcuts.insert(node.get());
        kept.push_back(std::move(node));
    }
    SortSourceNodes(kept);
    folder.SwapChildren(kept);
}
} // namespace

void ScanSourceTree(TPackJobHandle& job, CSourceNode& folder, u32& count, IVantlePackingProgress* progress)
{
    ScanFolder(job, folder, GetWalkedFolder(*job, folder), count, progress);
}
} // namespace NSVantlePacking
