/*
 * Finds, checks, picks and mounts the folder that holds the host's sound banks. A folder counts as
 * a host folder when it directly contains one of two marker files, and that one check serves the
 * default search, the dialog and the start-up mount. A folder the user chose is kept in the
 * preferences and replaced or cleared there when it stops working; without one, the shared
 * "Soundbanks" folder is used and the preferences stay untouched. Status 2 means "none"
 * throughout.
 */
#include "app/HostFolder.h"

#include "app/Preferences.h"
#include "app/VantlePacker.h"
#include "base/FileLibStatus.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "base/TextConversions.h"
#include "content/vfs/ItemDatabase.h"
#include "filelib/ApplicationFolders.h"
#include "filelib/FileLibAccess.h"
#include "gui/Alerts.h"
#include "gui/DirectoryChooser.h"
#include "gui/TrellisUtils.h"
#include "packing/progress/ProgramStrings.h"

#include <memory>

#include <shlobj.h>
#include <windows.h>

using namespace NSFileLibSupport;
using NSTextPackage::TUTF16String;

namespace NSVantleApp
{
namespace
{
constexpr u16 kHostFolderChooserTitle = 81;
constexpr u16 kNoHostFolderAlert = 30;

TUTF16String Text(const char* ascii)
{
    return NSTextPackage::ASCIIToUTF16(ascii, 0);
}

TUTF16String Text(const char16_t* text)
{
    return TUTF16String(text, text + std::char_traits<char16_t>::length(text));
}

TKnownBank Bank(const char* name, const TUTF16String& fileName, const char* folderName,
                const char* folderName2, const NSFerrant::TVersion& version)
{
    return TKnownBank{Text(name), fileName, Text(folderName), Text(folderName2), version};
}

// Whether the path names something: a missing installation is no failure, only not found.
bool PathExists(const TUTF16String& path)
{
    return GetFileAttributesW(NSTextPackage::AsWide(path)) != INVALID_FILE_ATTRIBUTES;
}

bool IsExistingDirectory(const TUTF16String& path)
{
    const DWORD attributes = GetFileAttributesW(NSTextPackage::AsWide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A folder that the file library can list: it names a directory and a scanner can be made on it.
bool CanBeListed(NSFileLib::IDirSpec* folder)
{
    // This test comes first so that a path that is missing or names a file answers false, instead
    // of raising an error from the scanner.
    if (!IsExistingDirectory(GetDirWinPath(folder)))
        return false;
    u32 status = NSFileLib::kFileLibNotSet;
    // The scanner is made only to see whether that succeeds and is destroyed unused. A refusal
    // leaves as an exception from the status check, not as false; FindSoundbanksFolder turns
    // XPermission into null.
    const std::unique_ptr<NSFileLib::IDirScanner> scanner(GetFileLib()->CreateDirScanner(folder, &status));
    ThrowIfFileLibError(status);
    return true;
}

// False when the folder holds no bank the database can mount.
bool TryMount(CItemDatabase& database, const TDirSpecPtr& folder)
{
    // Only these two failures mean "no usable bank"; any other exception passes on to the caller
    // of MountHostFolder.
    try
    {
        database.SetHostFolder(folder);
        return true;
    }
    catch (const NSQuorral::XNotFound&)
    {
        return false;
    }
    catch (const NSQuorral::XFormatViolation&)
    {
        return false;
    }
}

CPreferences& RequireApplicationPreferences()
{
    CPreferences* preferences = GetApplicationPreferences();
    if (!preferences)
        NSQuorral::Throw<NSQuorral::XIllegalCallSequence>("No preferences");
    return *preferences;
}
} // namespace

const TKnownBank& GetLumenBank()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference or its address, as ValidateHostFolder does.
    static const TKnownBank bank = Bank("-", Text("Lumen.dat"), "Lumen", "Lumen", {7, 0, 0});
    return bank;
}

const TKnownBank& GetSinfonelBank()
{
    static const TKnownBank bank =
        Bank("Sinfonel Sounds", Text("Sinfonel.vtl"), "Sinfonel", "Sinfonel_v2", {1, 0, 0});
    return bank;
}

const TKnownBank& GetPatchCollectionBank()
{
    static const TKnownBank bank = Bank("Tessaro Sounds", Text("Tessaro Patch Collection.vtl"), "Tessaro 10",
                                        "Tessaro 10.2-v2", {10, 2, 0});
    return bank;
}

const TKnownBank& GetStockBank()
{
    // The item database mounts this bank by the same file name.
    static const TKnownBank bank =
        Bank("Stock Sounds", Text(kFactoryBankFileName), "Tessaro 10", "Tessaro 10.2-v2", {10, 2, 0});
    return bank;
}

THostFolderStatus ValidateHostFolder(const TDirSpecPtr& folder)
{
    if (!folder)
        return {};
    // The order sets the priority: a folder with both Sinfonel.vtl and Lumen.dat gives status 0,
    // one with only Lumen.dat gives 1. The item returned is the bank file, not the folder.
    for (const auto& [status, bank] :
         {std::pair<u32, const TKnownBank*>{0, &GetSinfonelBank()}, {1, &GetLumenBank()}})
        if (DoesChildFileExist(folder.get(), bank->fFileName))
            return {status, GetChildFile(folder.get(), bank->fFileName)};
    return {};
}

THostFolderStatus FindDefaultHostFolder()
{
    wchar_t programFiles[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles)))
        return {};
    for (const char* installation : {"\\Quillmont\\Tessaro", "\\Quillmont\\Dictaph"})
    {
        const TUTF16String path = NSTextPackage::FromWide(programFiles) + Text(installation);
        if (!PathExists(path))
            continue;
        const THostFolderStatus found = ValidateHostFolder(DirSpecFromWinPath(path));
        // An installation that exists but holds neither file does not end the search; the next one
        // is still tried.
        if (found.fStatus != 2)
            return found;
    }
    return {};
}

THostFolderStatus GetHostFolder()
{
    const CPreferences& preferences = RequireApplicationPreferences();
    if (preferences.fCustomHostFolder)
        return ValidateHostFolder(preferences.GetHostFolder());
    // Looks for the Lumen bank's shared folder, whereas MountHostFolder takes the stock bank's, so
    // the two can name different folders.
    return ValidateHostFolder(FindSoundbanksFolder(GetLumenBank()));
}

void ChooseHostFolder()
{
    const TUTF16String title =
        NSVantlePacking::GetProgramString(kHostFolderChooserTitle);
    for (;;)
    {
        TDirSpecPtr folder = NSTrellisUtils::DoBlockingAppModalDirectoryChooserDialog(
            title, NSTrellisUtils::kHostFolderChooserTag);
        // No folder means the dialog was cancelled. Throwing is the only way out of the loop
        // besides a valid pick, and it leaves the preferences as they were.
        if (!folder)
            NSQuorral::Throw<NSQuorral::XSilentAbort>();
        if (ValidateHostFolder(folder).fStatus != 2)
        {
            RequireApplicationPreferences().SetHostFolder(std::move(folder));
            return;
        }
        NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(NSVantlePacking::kProgramStringTable, kNoHostFolderAlert));
    }
}

void MountHostFolder(CPreferences& preferences, CItemDatabase& database)
{
    if (!preferences.fCustomHostFolder)
    {
        // A shared folder that cannot be had leaves the program without a host folder, as when
        // there is none: the host's banks are only looked into, never needed to start.
        TDirSpecPtr shared;
        try
        {
            shared = FindSoundbanksFolder(GetStockBank());
        }
        catch (const NSQuorral::XNotFound&)
        {
        }
        catch (const NSQuorral::XFormatViolation&)
        {
        }
        // The result is ignored on purpose of the rule above: a shared folder that cannot be
        // mounted changes no preference.
        if (shared)
            TryMount(database, shared);
        return;
    }
    // A null folder also has status 2, so a custom choice without a folder starts the search for a
    // default installation as well.
    if (ValidateHostFolder(preferences.GetHostFolder()).fStatus == 2)
    {
        const THostFolderStatus found = FindDefaultHostFolder();
        // The search returns the bank file, so its parent is what gets stored: for
        // "Tessaro\Sinfonel.vtl" that is the "Tessaro" folder. When nothing was found, the
        // preference is cleared.
        preferences.SetHostFolder(found.fStatus != 2 ? GetFileParentDirectory(found.fItem.get()) : nullptr);
    }
    // The folder is read again because the step above may have replaced or cleared it. One that
    // passes the file check but fails to mount is dropped from the preferences.
    if (const TDirSpecPtr folder = preferences.GetHostFolder(); folder && !TryMount(database, folder))
        preferences.SetHostFolder(nullptr);
}

TDirSpecPtr FindSoundbanksFolder(const TKnownBank& bank)
{
    u32 status = NSFileLib::kFileLibUnknownError;
    const TDirSpecPtr soundbanks(GetFileLib()->GetCommonAppDataDirectory(
        GetCompanyName().c_str(), Text("Soundbanks").c_str(), &status));
    // The status is checked before the pointer, so a failed lookup throws, while a null folder
    // without an error only counts as not found.
    ThrowIfFileLibError(status);
    if (!soundbanks || !DoesChildDirectoryExist(soundbanks.get(), bank.fFolderName))
        return nullptr;
    TDirSpecPtr child = GetChildDirectory(soundbanks.get(), bank.fFolderName);
    try
    {
        return CanBeListed(child.get()) ? child : nullptr;
    }
    catch (const NSQuorral::XPermission&)
    {
        // Only a denied permission counts as "not there"; other file library errors from the
        // listing test pass on to the caller.
        return nullptr;
    }
}
} // namespace NSVantleApp
