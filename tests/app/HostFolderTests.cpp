// The host folder: which folders count as one, the default installations under the program files
// folder, the shared bank folders under the machine-wide application data, the current host
// folder and the chooser that insists on a valid pick. The installations are made in the Wine
// prefix's own Program Files and ProgramData folders and removed again.
#include "app/HostFolder.h"

#include "app/Preferences.h"
#include "base/Quorral.h"
#include "content/folders/ContentItemClasses.h"
#include "content/vfs/ItemDatabase.h"
#include "base/TextConversions.h"
#include "gui/DirectoryChooser.h"
#include "tests/app/ApplicationObject.h"
#include "tests/filelib/ScratchFolder.h"
#include "tests/gui/HeadlessTrellis.h"
#include "tests/support/TextLiterals.h"
#include "tests/support/VantlePackageWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <shlobj.h>

namespace fs = std::filesystem;
using namespace NSVantleApp;
using NSFileLibSupport::TDirSpecPtr;
using NSTextPackage::TUTF16String;

namespace
{
// Asks the shell for the folder, so the tests follow wherever the prefix puts it. A failed call
// marks the test as failed without ending it, because the fatal ASSERT macros cannot be used in a
// function that returns a value.
fs::path ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path), S_OK);
    return path;
}

// Makes missing parent folders and replaces a file already there. The stream is a temporary, so
// the file is closed and complete on return. Its text is no package: enough where only a file's
// presence counts, while a bank that has to be mounted needs WritePackage.
void Touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "bank";
}

TUTF16String PathText(const fs::path& path)
{
    return NSTextPackage::FromWide(path.c_str());
}

// The folder is made first, so the spec names a folder that exists; one that is already there is
// left as it is.
TDirSpecPtr Folder(const fs::path& path)
{
    fs::create_directories(path);
    return NSFileLibSupport::DirSpecFromWinPath(PathText(path));
}

// A null file gives an empty text, so a missing item shows up as a failed comparison with the
// expected path instead of a null access.
TUTF16String PathOf(const NSFileLibSupport::TFileSpecPtr& file)
{
    return file ? NSFileLibSupport::GetFileWinPath(file.get()) : TUTF16String();
}

// The maker's folders in the prefix: the installations under Program Files and the shared bank
// folders under ProgramData, none there before a test and none left after it.
class HostFolderInstallations : public ::testing::Test
{
protected:
    // Members are initialised in the order of declaration, and the two installation paths below
    // are built from this one, so it has to stay ahead of them.
    const fs::path fMaker = ShellFolder(CSIDL_PROGRAM_FILES) / L"Quillmont";
    const fs::path fTessaro = fMaker / L"Tessaro";
    const fs::path fDictaph = fMaker / L"Dictaph";
    const fs::path fSoundbanks = ShellFolder(CSIDL_COMMON_APPDATA) / L"Quillmont Software" / L"Soundbanks";

    // Clearing before the test as well as after it matters when an earlier run was broken off: a
    // leftover installation would be found as the default and change the expected status.
    void SetUp() override { RemoveInstallations(); }
    void TearDown() override { RemoveInstallations(); }

    // The maker's folder goes as a whole, but under the shared folder only the two bank folders
    // used here do; the shared folder itself stays. A test that makes another bank folder there
    // has to add it to this list.
    void RemoveInstallations()
    {
        NSFileLibTests::RemoveFolderTree(fMaker);
        NSFileLibTests::RemoveFolderTree(fSoundbanks / L"Lumen");
        NSFileLibTests::RemoveFolderTree(fSoundbanks / L"Tessaro 10");
    }
};

TEST(HostFolder, TheKnownBanksNameTheFilesAndFoldersTheProgramLooksFor)
{
    struct Case
    {
        const TKnownBank& fBank;
        TUTF16String fFileName;
        TUTF16String fFolderName;
    };
    // The patch collection and the stock bank differ in file name but share the folder "Tessaro
    // 10", so finding that folder does not tell which of the two files is in it.
    const Case cases[] = {
        {GetLumenBank(), MakeText(u"Lumen.dat"), MakeText(u"Lumen")},
        {GetSinfonelBank(), MakeText(u"Sinfonel.vtl"), MakeText(u"Sinfonel")},
        {GetPatchCollectionBank(), MakeText(u"Tessaro Patch Collection.vtl"), MakeText(u"Tessaro 10")},
        {GetStockBank(), MakeText(u"Stock Sound Bank.vtl"), MakeText(u"Tessaro 10")},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.fBank.fFileName, c.fFileName);
        EXPECT_EQ(c.fBank.fFolderName, c.fFolderName);
    }
}

TEST(HostFolder, AFolderIsOneByItsSinfonelOrLumenFile)
{
    // The status tells which marker was found: 0 for the Sinfonel file, 1 for the Lumen file and 2
    // for neither. A null folder is allowed and counts as neither.
    EXPECT_EQ(ValidateHostFolder(nullptr).fStatus, 2u);

    NSFileLibTests::CScratchFolder both;
    // With both markers present the Sinfonel file wins, giving status 0 and not 1. The files are
    // empty, so their presence decides and not their content.
    both.Write(u"Lumen.dat", "");
    both.Write(u"Sinfonel.vtl", "");
    const THostFolderStatus sinfonel = ValidateHostFolder(Folder(both.Path()));
    EXPECT_EQ(sinfonel.fStatus, 0u);
    EXPECT_EQ(PathOf(sinfonel.fItem), both.PathOf(u"Sinfonel.vtl"));

    NSFileLibTests::CScratchFolder lumen;
    lumen.Write(u"Lumen.dat", "");
    const THostFolderStatus lumenStatus = ValidateHostFolder(Folder(lumen.Path()));
    EXPECT_EQ(lumenStatus.fStatus, 1u);
    EXPECT_EQ(PathOf(lumenStatus.fItem), lumen.PathOf(u"Lumen.dat"));

    // A folder of that name is no bank file.
    NSFileLibTests::CScratchFolder neither;
    fs::create_directories(neither.Path() / L"Lumen.dat");
    const THostFolderStatus none = ValidateHostFolder(Folder(neither.Path()));
    EXPECT_EQ(none.fStatus, 2u);
    EXPECT_EQ(none.fItem, nullptr);
}

TEST_F(HostFolderInstallations, TheDefaultIsTheFirstInstallationThatIsAHostFolder)
{
    EXPECT_EQ(FindDefaultHostFolder().fStatus, 2u);

    // A Tessaro folder without its marker files does not hide a valid Dictaph.
    fs::create_directories(fTessaro);
    Touch(fDictaph / L"Lumen.dat");
    const THostFolderStatus dictaph = FindDefaultHostFolder();
    EXPECT_EQ(dictaph.fStatus, 1u);
    EXPECT_EQ(PathOf(dictaph.fItem), PathText(fDictaph / L"Lumen.dat"));

    // Dictaph still has its Lumen.dat, so both installations are valid now and the answer moves
    // from Dictaph with status 1 to Tessaro with status 0.
    Touch(fTessaro / L"Sinfonel.vtl");
    const THostFolderStatus tessaro = FindDefaultHostFolder();
    EXPECT_EQ(tessaro.fStatus, 0u);
    EXPECT_EQ(PathOf(tessaro.fItem), PathText(fTessaro / L"Sinfonel.vtl"));
}

TEST_F(HostFolderInstallations, ABankFolderIsFoundOnlyWhenItIsAFolderThere)
{
    EXPECT_EQ(FindSoundbanksFolder(GetStockBank()), nullptr);
    // The shared folder itself is made on the way.
    EXPECT_TRUE(fs::is_directory(fSoundbanks));

    // This makes a plain file with the bank folder's name, so a check for mere existence would
    // wrongly accept it.
    Touch(fSoundbanks / L"Lumen");
    EXPECT_EQ(FindSoundbanksFolder(GetLumenBank()), nullptr);

    fs::create_directories(fSoundbanks / L"Tessaro 10");
    const TDirSpecPtr stock = FindSoundbanksFolder(GetStockBank());
    ASSERT_NE(stock, nullptr);
    // Appending an empty part adds a trailing separator, as in "Soundbanks\Tessaro 10\", which is
    // the form GetDirWinPath gives for a folder. Without it the texts would differ by that one
    // character.
    EXPECT_EQ(NSFileLibSupport::GetDirWinPath(stock.get()), PathText(fSoundbanks / L"Tessaro 10" / L""));
}

TEST_F(HostFolderInstallations, TheCurrentHostFolderFollowsTheCustomFlag)
{
    // GetHostFolder takes no arguments and follows the preferences of this application object, so
    // the object has to live through all the calls below; the reference to its preferences depends
    // on it too.
    const auto application = NSAppTests::MakeApplication();
    CPreferences& preferences = *application->GetPreferences();
    NSFileLibTests::CScratchFolder custom;
    // The two candidates carry different markers, so the status alone shows which was taken: 0 for
    // this custom folder, 1 for the shared Lumen folder.
    custom.Write(u"Sinfonel.vtl", "");
    preferences.SetHostFolder(Folder(custom.Path()));
    Touch(fSoundbanks / L"Lumen" / L"Lumen.dat");

    // Not chosen by the user: the shared Lumen folder, whatever the preferences name.
    preferences.fCustomHostFolder = 0;
    const THostFolderStatus shared = GetHostFolder();
    EXPECT_EQ(shared.fStatus, 1u);
    EXPECT_EQ(PathOf(shared.fItem), PathText(fSoundbanks / L"Lumen" / L"Lumen.dat"));

    preferences.fCustomHostFolder = 1;
    const THostFolderStatus chosen = GetHostFolder();
    EXPECT_EQ(chosen.fStatus, 0u);
    EXPECT_EQ(PathOf(chosen.fItem), custom.PathOf(u"Sinfonel.vtl"));

    // The flag is still set here. The shared Lumen folder is valid, yet it does not stand in for a
    // missing custom folder, so the status is 2.
    preferences.SetHostFolder(nullptr);
    EXPECT_EQ(GetHostFolder().fStatus, 2u);
}

// Writes a default test package, which the item database can mount, unlike the text from Touch.
// Binary mode is needed because text mode on Windows would turn each newline byte into two bytes
// and damage the package.
void WritePackage(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    const NSTestSupport::TBytes bytes = NSTestSupport::WriteTestPackage(NSTestSupport::TTestPackage{}).fBytes;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Start-up's mounting of the host folder, with a database (and the item classes that open its
// packages) and preferences of the test's own.
class StartupHostFolder : public HostFolderInstallations
{
protected:
    // The base class clears the installations first; then the global database pointer is set to
    // the fixture's own database for the length of the test.
    void SetUp() override
    {
        HostFolderInstallations::SetUp();
        gItemDatabase = &fDatabase;
    }
    void TearDown() override
    {
        // The global has to be reset here, since the database it points to is a member and is
        // destroyed with the fixture.
        gItemDatabase = nullptr;
        HostFolderInstallations::TearDown();
    }

    // An empty text stands for no stored folder, so the tests can compare both outcomes in the
    // same way.
    TUTF16String StoredPath() const
    {
        const TDirSpecPtr folder = fPreferences.GetHostFolder();
        return folder ? NSFileLibSupport::GetDirWinPath(folder.get()) : TUTF16String();
    }

    // Declared before the database so that it is built first and destroyed last: the item classes
    // are then in use for as long as the database can hold packages opened through them.
    const NSVirtualFS::CContentItemClassesInUse fItemClasses;
    CItemDatabase fDatabase;
    CPreferences fPreferences{NSAppTests::GetTestCompany()};
    NSFileLibTests::CScratchFolder fNotAHost;
};

TEST_F(StartupHostFolder, AChosenFolderThatIsNoneGivesWayToTheDefaultInstallation)
{
    fPreferences.fCustomHostFolder = 1;
    // This folder is empty and no installation exists yet, so neither the choice nor the default
    // is valid; the mount then clears the stored folder.
    fPreferences.SetHostFolder(Folder(fNotAHost.Path()));
    MountHostFolder(fPreferences, fDatabase);
    EXPECT_EQ(StoredPath(), TUTF16String());
    EXPECT_TRUE(fDatabase.GetFactoryBank().IsEmpty());

    Touch(fTessaro / L"Sinfonel.vtl");
    WritePackage(fTessaro / L"Stock Sound Bank.vtl");
    // The first mount emptied the stored folder, so the invalid choice has to be set again for the
    // second one to start from it. This time the default is found and written to the preferences
    // in its place.
    fPreferences.SetHostFolder(Folder(fNotAHost.Path()));
    MountHostFolder(fPreferences, fDatabase);
    EXPECT_EQ(StoredPath(), PathText(fTessaro / L""));
    EXPECT_FALSE(fDatabase.GetFactoryBank().IsEmpty());
}

TEST_F(StartupHostFolder, AChosenFolderWhoseBankCannotBeMountedIsDropped)
{
    fPreferences.fCustomHostFolder = 1;
    NSFileLibTests::CScratchFolder broken;
    // The marker makes this a valid host folder with status 1, so what fails is the mounting of
    // the bank beside it, whose text is no package.
    broken.Write(u"Lumen.dat", "");
    broken.Write(u"Stock Sound Bank.vtl", "no package");
    fPreferences.SetHostFolder(Folder(broken.Path()));
    MountHostFolder(fPreferences, fDatabase);
    EXPECT_EQ(StoredPath(), TUTF16String());
    EXPECT_TRUE(fDatabase.GetFactoryBank().IsEmpty());
}

// A shared bank folder that cannot be made (its name taken by a file) is no host folder: the
// start-up goes on without one, as when there is none.
TEST_F(StartupHostFolder, WithoutTheCustomFlagASharedFolderThatCannotBeMadeLeavesNoHostFolder)
{
    // The shared folder may have been there before the test, so its presence is noted and the
    // folder made again at the end.
    const bool sharedFolderWasThere = fs::is_directory(fSoundbanks);
    NSFileLibTests::RemoveFolderTree(fSoundbanks);
    // A plain file now holds the folder's name, so no folder can be created there.
    Touch(fSoundbanks);
    EXPECT_NO_THROW(MountHostFolder(fPreferences, fDatabase));
    EXPECT_TRUE(fDatabase.GetFactoryBank().IsEmpty());
    // The file has to go, or later tests could not make the shared folder. The checks above are
    // non-fatal, so this clean-up is reached even when one fails.
    fs::remove(fSoundbanks);
    if (sharedFolderWasThere)
        fs::create_directories(fSoundbanks);
}

TEST_F(StartupHostFolder, WithoutTheCustomFlagTheSharedStockBankIsMountedAndThePreferencesStay)
{
    // A valid host folder that the mount must pass over because the flag is not set. It holds no
    // stock bank, so the bank mounted below can only come from the shared folder.
    NSFileLibTests::CScratchFolder chosen;
    chosen.Write(u"Sinfonel.vtl", "");
    fPreferences.SetHostFolder(Folder(chosen.Path()));
    // No shared folder: the start-up goes on without a host folder.
    MountHostFolder(fPreferences, fDatabase);
    EXPECT_TRUE(fDatabase.GetFactoryBank().IsEmpty());

    WritePackage(fSoundbanks / L"Tessaro 10" / L"Stock Sound Bank.vtl");
    MountHostFolder(fPreferences, fDatabase);
    EXPECT_FALSE(fDatabase.GetFactoryBank().IsEmpty());
    EXPECT_EQ(StoredPath(), chosen.FolderPath());
}

std::string URLOf(const fs::path& folder)
{
    return "file://" + NSTextPackage::UTF16ToUTF8(PathText(folder / L""));
}

using HostFolderChooser = HeadlessTrellisTest;

TEST_F(HostFolderChooser, AsksAgainWithTheAlertUntilAHostFolderIsChosen)
{
    const auto application = NSAppTests::MakeApplication();
    NSFileLibTests::CScratchFolder notAHost;
    NSFileLibTests::CScratchFolder host;
    host.Write(u"Lumen.dat", "");
    // The answers are queued beforehand because the chooser runs its whole loop within one call:
    // two folders without a marker, then one with Lumen.dat.
    ASSERT_EQ(TrellisHeadless_QueueFolderAnswer(URLOf(notAHost.Path()).c_str()), kTrellisOK);
    ASSERT_EQ(TrellisHeadless_QueueFolderAnswer(URLOf(notAHost.Path()).c_str()), kTrellisOK);
    ASSERT_EQ(TrellisHeadless_QueueFolderAnswer(URLOf(host.Path()).c_str()), kTrellisOK);

    ChooseHostFolder();

    const TDirSpecPtr stored = application->GetPreferences()->GetHostFolder();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(NSFileLibSupport::GetDirWinPath(stored.get()), host.FolderPath());
    const auto records = Records();
    // Two refusals give chooser, alert, chooser, alert, chooser: the choosers are at 0, 2 and 4,
    // the alerts at 1 and 3.
    ASSERT_EQ(records.size(), 5u);
    for (std::size_t i : {0u, 2u, 4u})
    {
        EXPECT_EQ(records[i].fKind, kHeadlessFolderChooser);
        EXPECT_EQ(records[i].fTag, NSTrellisUtils::kHostFolderChooserTag);
        EXPECT_EQ(TUTF16String(records[i].fAlert.fTitle), MakeText(u"Select the Tessaro or Dictaph folder"));
    }
    for (std::size_t i : {1u, 3u})
    {
        EXPECT_EQ(records[i].fKind, kHeadlessAlert);
        EXPECT_EQ(TUTF16String(records[i].fAlert.fTitle), MakeText(u"Cannot find Tessaro or Dictaph"));
    }
}

TEST_F(HostFolderChooser, CancellingEndsQuietlyAndKeepsTheStoredFolder)
{
    const auto application = NSAppTests::MakeApplication();
    NSFileLibTests::CScratchFolder kept;
    application->GetPreferences()->SetHostFolder(Folder(kept.Path()));

    // No answer is queued, which the headless chooser takes as a cancel. The single record below
    // is the chooser itself, so no alert followed.
    EXPECT_THROW(ChooseHostFolder(), NSQuorral::XSilentAbort);

    const TDirSpecPtr stored = application->GetPreferences()->GetHostFolder();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(NSFileLibSupport::GetDirWinPath(stored.get()), kept.FolderPath());
    EXPECT_EQ(Records().size(), 1u);
}
} // namespace
