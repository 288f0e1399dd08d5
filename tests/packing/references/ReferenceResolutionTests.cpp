// Sample references resolved on disk, relocated into the package, and resolved over a finished
// package's index.
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "content/package/VantleIndexRow.h"
#include "filelib/FileLibAccess.h"
#include "filelib/FileURLs.h"
#include "packing/references/ReferenceOnDisk.h"
#include "packing/references/ReferenceRelocation.h"
#include "packing/information/SkipItems.h"
#include "packing/references/StandardReferenceResolver.h"
#include "packing/references/VantleReferenceResolver.h"
#include "tests/packing/SourceFolderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace NSPackingTests;
using namespace NSVantlePacking;

class ReferenceResolutionTest : public CSourceFolderTest
{
protected:
    void SetUp() override
    {
        CSourceFolderTest::SetUp();
        fJob = MakeJob();
    }

    // The target of a reference of Song.sng, or "-" when there is none.
    std::string Resolved(const CSF10ReferenceChunk& reference, const std::string& packageName = "Bank") const
    {
        const CItemPtr item = ResolveReferenceOnDisk(Root(), Text(packageName), SourceFile("Song.sng"),
                                                     reference, fJob->fOutsideShortcuts);
        return item.IsEmpty() ? "-" : TextOf(item->GetName());
    }

    CSF10ReferenceChunk AbsoluteReference(const std::string& path) const
    {
        CSF10ReferenceChunk reference = BlankReference();
        reference.fAbsolutePath.fValid = 1;
        reference.fAbsolutePath.fNativeURLMode = kNativeURLWin32File;
        char url[NSFileLib::kFileLibURLBufferBytes] = {};
        EXPECT_EQ(NSFileLibSupport::GetFileLib()->GetFileURL(GetItemFileSpec(FileItem(path)).get(), url),
                  NSFileLib::kFileLibOK);
        reference.fAbsolutePath.fNativeURL = url;
        return reference;
    }

    // An absolute path by the names of the file's folders from the desktop item. (The volumes
    // Wine mounts have no label to find them by.)
    CSF10ReferenceChunk NamedAbsoluteReference(const std::string& path)
    {
        CSF10ReferenceChunk reference = BlankReference();
        CAbsolutePath& absolute = reference.fAbsolutePath;
        absolute.fValid = 1;
        const CItemPtr desktop = Database().GetShellRootItem();
        for (CItemPtr item = FileItem(path); !item.IsEmpty() && !(item == desktop); item = item->GetParent())
            absolute.fComponents.insert(absolute.fComponents.begin(), THashedString(item->GetName()));
        return reference;
    }

    TPackJobHandle fJob;
};

// A reference and the name of the file it resolves to ("-": none).
struct TResolvedCase
{
    const char* fWhat;
    CSF10ReferenceChunk fReference;
    const char* fExpected;
};

TEST_F(ReferenceResolutionTest, EachCandidateIsFoundOrNot)
{
    MakeFile("Nope.aif");
    const TResolvedCase cases[] = {
        {"relative path", RelativeReference(0, {"Samples", "Kick.aif"}), "Kick.aif"},
        {"relative path to nothing", RelativeReference(0, {"Samples", "Nope.aif"}), "-"},
        {"relative path outside", RelativeReference(1, {"Nope.aif"}), "-"},
        {"relative path through an outside shortcut", RelativeReference(0, {"Extra", "Hat.aif"}), "Hat.aif"},
        {"database path below the folder's name",
         DatabaseReference("", {"X", "Source", "Samples", "Kick.aif"}), "Kick.aif"},
        {"database path naming only the folder", DatabaseReference("", {"X", "Source"}), "-"},
        {"database path of another package",
         DatabaseReference("Other", {"Other", "Source", "Samples", "Kick.aif"}), "Kick.aif"},
        {"absolute path", AbsoluteReference("Source/Samples/Old/Snare.aif"), "Snare.aif"},
        {"absolute path outside", AbsoluteReference("Nope.aif"), "-"},
        {"absolute path into an outside shortcut's target", AbsoluteReference("Elsewhere/Hat.aif"), "Hat.aif"},
        {"absolute path by names from the desktop", NamedAbsoluteReference("Source/Samples/Kick.aif"), "Kick.aif"},
        {"absolute path by names from the desktop into an outside shortcut's target",
         NamedAbsoluteReference("Elsewhere/Hat.aif"), "Hat.aif"},
        {"absolute path by names from the desktop outside", NamedAbsoluteReference("Nope.aif"), "-"},
        {"this package's database path", DatabaseReference("Bank", {"Bank", "Samples", "Kick.aif"}),
         "Kick.aif"},
        {"this package's name in another case", DatabaseReference("BANK", {"bank", "Samples", "Kick.aif"}),
         "Kick.aif"},
        {"this package's database path to nothing", DatabaseReference("Bank", {"Bank", "Samples", "No.aif"}),
         "-"},
    };
    for (const TResolvedCase& c : cases)
        EXPECT_EQ(Resolved(c.fReference), c.fExpected) << c.fWhat;
}

// The paths the file library lists, opens or asks about, lower-cased and without a "\\?\" prefix,
// while a test's calls are recorded; a drive Q: stands for a server's share that the machine has
// mounted, labelled "share".
std::vector<std::wstring> gTouched;
// The kind of the call that touched each, in step: L'a' asks about a path, L'l' lists or opens one.
std::wstring gTouchKinds;

LPCWSTR Touch(LPCWSTR path, wchar_t kind = L'a')
{
    if (path != nullptr)
    {
        gTouchKinds.push_back(kind);
        std::wstring lower(path);
        if (lower.rfind(L"\\\\?\\", 0) == 0)
            lower.erase(0, 4);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
        gTouched.push_back(lower);
    }
    return path;
}

bool IsShare(LPCWSTR path)
{
    return path != nullptr && (path[0] == L'Q' || path[0] == L'q') && path[1] == L':';
}

TWin32Calls RecordingCalls()
{
    TWin32Calls calls = RealWin32Calls();
    calls.GetFileAttributesW = [](LPCWSTR path) -> DWORD
    { return IsShare(Touch(path)) ? FILE_ATTRIBUTE_DIRECTORY : RealWin32Calls().GetFileAttributesW(path); };
    calls.FindFirstFileW = [](LPCWSTR path, LPWIN32_FIND_DATAW found) -> HANDLE
    { return RealWin32Calls().FindFirstFileW(Touch(path, L'l'), found); };
    calls.FindFirstFileExW = [](LPCWSTR path, FINDEX_INFO_LEVELS level, LPVOID found, FINDEX_SEARCH_OPS search,
                                LPVOID filter, DWORD flags) -> HANDLE
    { return RealWin32Calls().FindFirstFileExW(Touch(path, L'l'), level, found, search, filter, flags); };
    calls.CreateFileW = [](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                           DWORD flags, HANDLE model) -> HANDLE
    { return RealWin32Calls().CreateFileW(Touch(path, L'l'), access, share, security, creation, flags, model); };
    calls.GetLogicalDriveStringsW = [](DWORD units, LPWSTR buffer) -> DWORD
    {
        std::wstring drives(4096, L'\0');
        drives.resize(RealWin32Calls().GetLogicalDriveStringsW(DWORD(drives.size()), drives.data()));
        drives += std::wstring(L"Q:\\") + L'\0';
        if (units <= drives.size())
            return DWORD(drives.size() + 1);
        std::copy(drives.begin(), drives.end(), buffer);
        buffer[drives.size()] = 0;
        return DWORD(drives.size());
    };
    calls.GetDriveTypeW = [](LPCWSTR root) -> UINT
    { return IsShare(Touch(root)) ? UINT(DRIVE_REMOTE) : RealWin32Calls().GetDriveTypeW(root); };
    calls.GetLongPathNameW = [](LPCWSTR path, LPWSTR buffer, DWORD units) -> DWORD
    {
        if (!IsShare(Touch(path)))
            return RealWin32Calls().GetLongPathNameW(path, buffer, units);
        const std::wstring same(path);
        if (units <= same.size())
            return DWORD(same.size() + 1);
        std::copy(same.c_str(), same.c_str() + same.size() + 1, buffer);
        return DWORD(same.size());
    };
    calls.GetVolumeInformationW = [](LPCWSTR root, LPWSTR name, DWORD nameUnits, LPDWORD serial, LPDWORD longest,
                                     LPDWORD flags, LPWSTR system, DWORD systemUnits) -> BOOL
    {
        if (!IsShare(Touch(root)))
            return RealWin32Calls().GetVolumeInformationW(root, name, nameUnits, serial, longest, flags, system,
                                                          systemUnits);
        if (name != nullptr && nameUnits > 5)
            std::copy(L"share", L"share" + 6, name);
        return TRUE;
    };
    return calls;
}

// The touched paths outside the places (the source folder and the outside shortcut's target): a
// place's own folders above it may be asked about, nothing else may be looked at.
std::vector<std::wstring> TouchedOutside(const std::vector<NSTextPackage::TUTF16String>& places)
{
    std::vector<std::wstring> lowerPlaces;
    for (const NSTextPackage::TUTF16String& place : places)
    {
        std::wstring lower(place.begin(), place.end());
        std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
        lowerPlaces.push_back(lower);
    }
    // a lies in b or is b.
    const auto within = [](const std::wstring& a, const std::wstring& b)
    { return a.compare(0, b.size(), b) == 0 && (a.size() == b.size() || a[b.size()] == L'\\' || b.back() == L'\\'); };
    std::vector<std::wstring> outside;
    for (std::size_t i = 0; i < gTouched.size(); ++i)
    {
        const std::wstring& path = gTouched[i];
        const bool allowed = std::any_of(lowerPlaces.begin(), lowerPlaces.end(), [&](const std::wstring& place)
                                         { return within(path, place) || (gTouchKinds[i] == L'a' && within(place, path)); });
        if (!allowed)
            outside.push_back(gTouchKinds[i] + (L" " + path));
    }
    return outside;
}

// A relative path is followed only where its steps up and names can lead into the source folder or
// an outside shortcut's target: nothing above or beside them is listed or opened, and a path that
// climbs out and names its way back in still finds its file.
TEST_F(ReferenceResolutionTest, ARelativePathLooksOnlyWhereItCanQualify)
{
    MakeFile("Above/Nope.aif");
    MakeFile("Source/Samples/Above/Nope.aif");
    const TResolvedCase cases[] = {
        {"a file beside the source folder", RelativeReference(1, {"Above", "Nope.aif"}), "-"},
        {"two folders up", RelativeReference(2, {"Nope.aif"}), "-"},
        {"above the top", RelativeReference(40, {"Nope.aif"}), "-"},
        {"out and back in", RelativeReference(1, {"Source", "Samples", "Kick.aif"}), "Kick.aif"},
        {"out and back in, named in another case", RelativeReference(1, {"SOURCE", "samples", "Kick.aif"}),
         "Kick.aif"},
        {"out and back in to a folder of a longer name", RelativeReference(1, {"Sourc", "Samples", "Kick.aif"}),
         "-"},
        {"out and into the outside shortcut's target", RelativeReference(1, {"Elsewhere", "Hat.aif"}), "Hat.aif"},
        {"through the outside shortcut", RelativeReference(0, {"Extra", "Hat.aif"}), "Hat.aif"},
        {"inside", RelativeReference(0, {"Samples", "Above", "Nope.aif"}), "Nope.aif"},
    };
    for (const TResolvedCase& c : cases)
    {
        gTouched.clear();
        gTouchKinds.clear();
        {
            const CWin32CallsOverride recording(RecordingCalls());
            EXPECT_EQ(Resolved(c.fReference), c.fExpected) << c.fWhat;
        }
        EXPECT_EQ(TouchedOutside({FilePath("Source"), FilePath("Elsewhere")}), std::vector<std::wstring>())
            << c.fWhat;
    }
}

// A URL holding a zero character names no file: the library would read it only up to that
// character, another path than the one judged to lead into the source folder. Neither the file
// before the zero nor the one the whole path names is looked at.
TEST_F(ReferenceResolutionTest, AURLHoldingAZeroCharacterNamesNoFileAndTouchesNothingOutside)
{
    MakeFile("Above/y.wav");
    const std::string backIn = std::string(1, '\0') + "\\..\\..\\Source\\Samples\\Kick.aif";
    char folderURL[NSFileLib::kFileLibURLBufferBytes] = {};
    ASSERT_EQ(NSFileLibSupport::GetFileLib()->GetDirURL(GetItemDirSpec(FolderItem("Above")).get(), folderURL),
              NSFileLib::kFileLibOK);
    struct TZeroCase
    {
        const char* fWhat;
        u32 fMode;
        std::string fURL;
    };
    const TZeroCase cases[] = {
        {"a file's URL", kNativeURLWin32File, AbsoluteReference("Above/y.wav").fAbsolutePath.fNativeURL + backIn},
        {"a folder's URL", kNativeURLWin32Directory, folderURL + backIn},
        {"a folder's URL as a file's", kNativeURLWin32File, folderURL + backIn},
        {"a zero at the end", kNativeURLWin32File, AbsoluteReference("Source/Samples/Kick.aif").fAbsolutePath.fNativeURL +
                                                       std::string(1, '\0')},
    };
    for (const TZeroCase& c : cases)
    {
        CSF10ReferenceChunk reference = BlankReference();
        reference.fAbsolutePath.fValid = 1;
        reference.fAbsolutePath.fNativeURLMode = c.fMode;
        reference.fAbsolutePath.fNativeURL = c.fURL;
        gTouched.clear();
        gTouchKinds.clear();
        {
            const CWin32CallsOverride recording(RecordingCalls());
            EXPECT_EQ(Resolved(reference), "-") << c.fWhat;
        }
        EXPECT_EQ(TouchedOutside({FilePath("Source"), FilePath("Elsewhere")}), std::vector<std::wstring>())
            << c.fWhat;
    }
}

// A named volume is looked for only when the names below it lead into a place of the same volume:
// a song naming a server's share by its volume name finds nothing and never touches the share.
TEST_F(ReferenceResolutionTest, AVolumeOfNoPlaceIsNeverLookedFor)
{
    CSF10ReferenceChunk reference = BlankReference();
    reference.fAbsolutePath.fValid = 1;
    reference.fAbsolutePath.fVolumeType = NSFileLib::kVolumeKindNetwork;
    reference.fAbsolutePath.fVolumeName = THashedString(Text("share"));
    reference.fAbsolutePath.fComponents = Names({"Samples", "Kick.aif"});
    gTouched.clear();
    {
        const CWin32CallsOverride recording(RecordingCalls());
        EXPECT_EQ(Resolved(reference), "-");
    }
    EXPECT_TRUE(std::none_of(gTouched.begin(), gTouched.end(), [](const std::wstring& path)
                             { return IsShare(path.c_str()); }));
}

// The device a name stands for, as the platform reads it: the part before the first dot, without
// its trailing blanks, lower-cased.
std::wstring DeviceOf(std::wstring name)
{
    name.erase(std::min(name.find(L'.'), name.size()));
    name.erase(name.find_last_not_of(L' ') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return name;
}

// The touched paths that name the device: those whose last name stands for it. A name on the way,
// or before a closing "\", is a folder for the platform.
std::vector<std::wstring> TouchedDevice(const std::wstring& device)
{
    std::vector<std::wstring> touched;
    for (const std::wstring& path : gTouched)
        if (DeviceOf(path.substr(path.rfind(L'\\') + 1)) == device)
            touched.push_back(path);
    return touched;
}

// A reference naming a device names no file, as a file or as a folder on the way (none is there),
// whether a device of that name answers here or not: nothing is found, and the device is neither
// asked about nor opened (a read of the console waits for its input; the resolver once spent 19 s on one).
TEST_F(ReferenceResolutionTest, ADeviceNameResolvesToNothingAndIsNeverTouched)
{
    const CItemPtr desktop = Database().GetShellRootItem();
    TPathComponents samplesFromDesktop;
    for (CItemPtr item = FolderItem("Source/Samples"); !item.IsEmpty() && !(item == desktop); item = item->GetParent())
        samplesFromDesktop.insert(samplesFromDesktop.begin(), THashedString(item->GetName()));
    for (const std::string device : {"CONIN$", "conout$", "CONIN$.aif", "Conout$ .aif", "nul", "COM1.aif", "lpt1"})
    {
        const auto absolute = [&](const std::string& below)
        {
            CSF10ReferenceChunk reference = BlankReference();
            reference.fAbsolutePath.fValid = 1;
            reference.fAbsolutePath.fNativeURLMode = kNativeURLWin32File;
            reference.fAbsolutePath.fNativeURL =
                NSFileLibSupport::FileURLOfWinPath(FolderPath("Source/Samples") + Text(below));
            return reference;
        };
        CSF10ReferenceChunk byNames = BlankReference();
        byNames.fAbsolutePath.fValid = 1;
        byNames.fAbsolutePath.fComponents = samplesFromDesktop;
        byNames.fAbsolutePath.fComponents.push_back(THashedString(Text(device)));
        const TResolvedCase cases[] = {
            {"absolute path", absolute(device), "-"},
            {"absolute path through the device", absolute(device + "\\Kick.aif"), "-"},
            {"absolute path by names from the desktop", byNames, "-"},
            {"relative path", RelativeReference(0, {"Samples", device}), "-"},
            {"relative path through the device", RelativeReference(0, {device, "Kick.aif"}), "-"},
        };
        const std::wstring named = DeviceOf(std::wstring(device.begin(), device.end()));
        for (const TResolvedCase& c : cases)
        {
            gTouched.clear();
            gTouchKinds.clear();
            {
                const CWin32CallsOverride recording(RecordingCalls());
                EXPECT_EQ(Resolved(c.fReference), c.fExpected) << c.fWhat << ": " << device;
            }
            EXPECT_EQ(TouchedDevice(named), std::vector<std::wstring>()) << c.fWhat << ": " << device;
        }
    }
}

TEST_F(ReferenceResolutionTest, TheRelativePathWinsOverTheOthers)
{
    CSF10ReferenceChunk reference = AbsoluteReference("Source/Samples/Old/Snare.aif");
    reference.fRelativePath = RelativeReference(0, {"Samples", "Kick.aif"}).fRelativePath;
    EXPECT_EQ(Resolved(reference), "Kick.aif");
}

TEST_F(ReferenceResolutionTest, ANameFoundOnlyAsAShortcutFileIsFollowed)
{
    MakeShortcut("Source/Samples/Kick.aif", "Source/Alias.aif.lnk");
    EXPECT_EQ(Resolved(RelativeReference(0, {"Alias.aif"})), "Alias.aif.lnk");
    EXPECT_TRUE(FollowRelativePath(RelativeReference(0, {"Extra", "Hat.aif"}).fRelativePath, Root(), Root(),
                                   fJob->fOutsideShortcuts) == FileItem("Elsewhere/Hat.aif"));
    EXPECT_TRUE(FollowRelativePath(CRelativePath(), Root(), Root(), fJob->fOutsideShortcuts).IsEmpty());
}

TEST_F(ReferenceResolutionTest, ThisPackagesDatabasePathMustStartWithItsName)
{
    EXPECT_THROW(Resolved(DatabaseReference("Bank", {"Other", "Samples", "Kick.aif"})),
                 NSQuorral::XFormatViolation);
    EXPECT_THROW(Resolved(DatabaseReference("Bank", {"Bank"})), NSQuorral::XFormatViolation);
}

TEST_F(ReferenceResolutionTest, TheResolverSortsByTargetAndPackageName)
{
    const auto tree = BuildSkipItemsTree(Root(), {Text("Samples/Old")}, &fJob->fOutsideShortcuts);
    CStandardReferenceResolver resolver(Root(), Text("Bank"), SourceFile("Song.sng"), tree.get(),
                                        &fJob->fOutsideShortcuts);
    const std::vector<std::string> missing = {"Bank", "Samples", "Gone.aif"};
    struct TCase
    {
        const char* fWhat;
        CSF10ReferenceChunk fReference;
        EReferenceResolveResult fExpected;
    };
    const TCase cases[] = {
        {"found", RelativeReference(0, {"Samples", "Kick.aif"}), kReferenceResolved},
        {"found, a skip item", RelativeReference(0, {"Samples", "Old", "Snare.aif"}), kReferenceSkipped},
        {"not found, no package", RelativeReference(0, {"Gone.aif"}), kReferenceUnresolved},
        {"not found, this package", DatabaseReference("Bank", missing), kReferenceUnresolved},
        {"not found, this package in another case", DatabaseReference("bANK", {"bANK", "Gone.aif"}),
         kReferenceUnresolved},
        {"not found, another package", DatabaseReference("Other", {"Other", "Gone.aif"}),
         kReferenceInOtherPackage},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(resolver.Resolve(c.fReference), c.fExpected) << c.fWhat;
}

TEST_F(ReferenceResolutionTest, RelocationPointsIntoThePackage)
{
    MakeFile("Source/Samples/Old/Doc.sng");
    CSF10ReferenceChunk reference = AbsoluteReference("Source/Samples/Kick.aif");
    reference.fVantleName = THashedString(Text("Somewhere"));
    CStandardReferenceRelocator relocator(Root(), fJob->fInfo, &fJob->fOutsideShortcuts);
    const CSF10ReferenceChunk relocated = relocator.Relocate(SourceFile("Samples/Old/Doc.sng"), reference);

    EXPECT_EQ(TextOf(relocated.fVantleName.GetText()), "Bank");
    EXPECT_EQ(TextOf(relocated.fVantleURL.GetText()), "http://bank");
    EXPECT_EQ(relocated.fDatabasePath.fPathKind, kDatabasePathInPackage);
    EXPECT_EQ(relocated.fDatabasePath.fValid, 1);
    EXPECT_EQ(TextOf(relocated.fDatabasePath.fVantleName.GetText()), "Bank");
    EXPECT_EQ(relocated.fDatabasePath.fComponents, Names({"Bank", "Samples", "Kick.aif"}));
    EXPECT_EQ(TextOf(relocated.fRelativePath.GetDisplayText()), "../Kick.aif");
    EXPECT_EQ(relocated.fAbsolutePath.fValid, 0);
    EXPECT_EQ(relocated.fAbsolutePath.fVolumeType, NSFileLib::kVolumeKindOther);
    EXPECT_EQ(relocated.fAbsolutePath.fNativeURLMode, kNativeURLNone);
    EXPECT_TRUE(relocated.fAbsolutePath.fNativeURL.empty());
    EXPECT_EQ(relocated.fSampleType, kSampleReferenceSample);

    const CSF10ReferenceChunk behindShortcut = NSVantlePacking::RelocateReference(
        Root(), fJob->fInfo, SourceFile("Song.sng"), RelativeReference(0, {"Extra", "Hat.aif"}),
        fJob->fOutsideShortcuts);
    EXPECT_EQ(behindShortcut.fDatabasePath.fComponents, Names({"Bank", "Extra", "Hat.aif"}));
    EXPECT_EQ(TextOf(behindShortcut.fRelativePath.GetDisplayText()), "Extra/Hat.aif");
}

TEST_F(ReferenceResolutionTest, ReferencesIntoOtherPackagesKeepOnlyTheirDatabasePath)
{
    CSF10ReferenceChunk reference = DatabaseReference("Other", {"Other", "Gone.aif"});
    reference.fRelativePath = RelativeReference(0, {"Gone.aif"}).fRelativePath;
    const CSF10ReferenceChunk relocated =
        RelocateReference(Root(), fJob->fInfo, SourceFile("Song.sng"), reference, fJob->fOutsideShortcuts);
    EXPECT_EQ(relocated.fDatabasePath.fComponents, Names({"Other", "Gone.aif"}));
    EXPECT_EQ(TextOf(relocated.fVantleName.GetText()), "Other");
    EXPECT_EQ(relocated.fRelativePath.fValid, 0);
    EXPECT_EQ(relocated.fAbsolutePath.fValid, 0);
}

TEST_F(ReferenceResolutionTest, RelocationFailsForWhatCannotBePacked)
{
    const auto relocate = [&](const CSF10ReferenceChunk& reference)
    { RelocateReference(Root(), fJob->fInfo, SourceFile("Song.sng"), reference, fJob->fOutsideShortcuts); };
    EXPECT_THROW(relocate(RelativeReference(0, {"Gone.aif"})), NSQuorral::XResolve);
    EXPECT_THROW(relocate(DatabaseReference("Bank", {"Bank", "Gone.aif"})), NSQuorral::XResolve);
    // The resolver calls this one unresolved too: a case variant of the package's own name.
    EXPECT_THROW(relocate(DatabaseReference("bank", {"bank", "Gone.aif"})), NSQuorral::XResolve);
    CSF10ReferenceChunk device = RelativeReference(0, {"Samples", "Kick.aif"});
    device.fSampleType = 14;
    EXPECT_THROW(relocate(device), NSQuorral::XUnsupportedFormat);
    CSF10ReferenceChunk loop = RelativeReference(0, {"Samples", "Kick.aif"});
    loop.fSampleType = kSampleReferenceLoop;
    EXPECT_NO_THROW(relocate(loop));
}

// The index is mostly visited in the order of the resolver's names, but not always (a folder's
// entries come before the files beside it, whatever their names), and a name may come again.
TEST(VantleReferenceResolverTest, EveryRowIsKeptInAnyOrderAndALaterRowOfANameReplacesIt)
{
    CVantleReferenceResolver resolver;
    resolver.fInfo.fName = Text("Bank");
    const struct
    {
        const char* fName;
        u32 fOffset;
    } rows[] = {{"Zeta:Kick.aif", 0}, {"Alpha.aif", 10}, {"Beta.aif", 20}, {"Alpha.aif", 30}, {"Gamma.aif", 40},
                {"Beta.aif", 50},     {"Delta.aif", 60}};
    for (const auto& visited : rows)
    {
        CVantleIndexRow row;
        row.fName = Text(visited.fName);
        CVantleEntryLocation location;
        location.fOffset = visited.fOffset;
        EXPECT_TRUE(resolver.Visit(location, row));
    }
    std::vector<std::pair<std::string, u32>> kept;
    for (const auto& [name, location] : resolver.GetEntries())
        kept.emplace_back(TextOf(name), location.fOffset);
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, u32>>{
                        {"Alpha.aif", 30}, {"Beta.aif", 50}, {"Delta.aif", 60}, {"Gamma.aif", 40}, {"Zeta:Kick.aif", 0}}));
    EXPECT_EQ(resolver.Resolve(DatabaseReference("Bank", {"Bank", "Zeta", "Kick.aif"})), kReferenceResolved);
    EXPECT_EQ(resolver.Resolve(DatabaseReference("Bank", {"Bank", "Delta.aif"})), kReferenceResolved);
}

TEST(VantleReferenceResolverTest, ResolvesAgainstThePackagesIndex)
{
    CVantleReferenceResolver resolver;
    CVantleIndexRow row;
    row.fName = Text("Samples:Kick.aif");
    EXPECT_TRUE(resolver.Visit(CVantleEntryLocation(), row));
    resolver.fInfo.fName = Text("Bank");

    struct TCase
    {
        const char* fWhat;
        CSF10ReferenceChunk fReference;
        EReferenceResolveResult fExpected;
    };
    const TCase cases[] = {
        {"an entry", DatabaseReference("Bank", {"Bank", "Samples", "Kick.aif"}), kReferenceResolved},
        {"no entry", DatabaseReference("Bank", {"Bank", "Samples", "Snare.aif"}), kReferenceUnresolved},
        {"no package name", DatabaseReference("", {"Bank", "Samples", "Kick.aif"}), kReferenceUnresolved},
        {"another package", DatabaseReference("Other", {"Other", "Samples", "Kick.aif"}),
         kReferenceInOtherPackage},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(resolver.Resolve(c.fReference), c.fExpected) << c.fWhat;
    EXPECT_THROW(resolver.Resolve(DatabaseReference("Bank", {"Other", "Samples", "Kick.aif"})),
                 NSQuorral::XFormatViolation);
}

// The check finds an entry by a reference's names exactly when the packer's lookups and a mounted
// package's would: names are one as the file system takes them, in any case, and not where only
// the user's collation takes them as one (ß and ss, a fullwidth letter and its ASCII one). The
// package's name is one of those names: a database path naming this package in another case is
// looked up among its entries, as the host finds the mounted package by it.
TEST(VantleReferenceResolverTest, NamesAreMatchedAsTheFileSystemTakesThem)
{
    const auto text = [](const char* utf8) { return NSTextPackage::UTF8ToUTF16(utf8); };
    CVantleReferenceResolver resolver;
    for (const char* name : {"Samples:Kick.aif", "Samples:Stra\xC3\x9F" "e.aif", "Samples:\xE1\x83\x90.aif",
                             "Samples:\xEF\xBC\xA6ull.aif"})
    {
        CVantleIndexRow row;
        row.fName = text(name);
        EXPECT_TRUE(resolver.Visit(CVantleEntryLocation(), row));
    }
    resolver.fInfo.fName = text("Bank");
    const auto reference = [&](const char* package, const char* first, const char* file)
    {
        CSF10ReferenceChunk chunk = DatabaseReference("", {});
        chunk.fDatabasePath.fVantleName = THashedString(text(package));
        for (const char* name : {first, "Samples", file})
            chunk.fDatabasePath.fComponents.push_back(THashedString(text(name)));
        return chunk;
    };
    struct TCase
    {
        const char* fWhat;
        const char* fPackage;
        const char* fFirst;
        const char* fFile;
        EReferenceResolveResult fExpected;
    };
    const TCase cases[] = {
        {"another case", "Bank", "bank", "KICK.aif", kReferenceResolved},
        {"ss for \xC3\x9F", "Bank", "Bank", "Strasse.aif", kReferenceUnresolved},
        {"a Georgian letter's capital", "Bank", "Bank", "\xE1\xB2\x90.aif", kReferenceResolved},
        {"ASCII for a fullwidth letter", "Bank", "Bank", "Full.aif", kReferenceUnresolved},
        {"the package's name in another case", "BANK", "bank", "Kick.aif", kReferenceResolved},
        {"the package's name in another case, to no entry", "bANK", "BANK", "Gone.aif", kReferenceUnresolved},
        {"a fullwidth letter in the package's name", "\xEF\xBC\xA2" "ank", "\xEF\xBC\xA2" "ank", "Kick.aif",
         kReferenceInOtherPackage},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(resolver.Resolve(reference(c.fPackage, c.fFirst, c.fFile)), c.fExpected) << c.fWhat;
    EXPECT_THROW(resolver.Resolve(reference("Bank", "\xEF\xBC\xA2" "ank", "Kick.aif")),
                 NSQuorral::XFormatViolation);
    EXPECT_THROW(resolver.Resolve(reference("BANK", "Other", "Kick.aif")), NSQuorral::XFormatViolation);
}
} // namespace
