/*
 * Keeps a few settings in one per-user file, stored as a single versioned IFF group. The
 * constructor finds the folder and hands an existing file to ReadFrom, while Save has WriteTo fill
 * a new file that replaces the old one only on Commit. Nothing in the group names its fields, so
 * ReadFrom and WriteTo must keep the same order, and a new field needs a version test of its own.
 */
#include "app/Preferences.h"

#include "base/FourCC.h"
#include "base/TextConversions.h"
#include "base/VersionNumbers.h"
#include "filelib/ApplicationFolders.h"
#include "filelib/FileMedia.h"
#include "filelib/RobustFileSpec.h"
#include "filelib/StoredDirSpec.h"
#include "media/IFFFileReader.h"
#include "media/IFFFileWriter.h"

namespace NSVantleApp
{
namespace
{
constexpr NSFerrant::TFourCC kFourCC_VPPR = NSFerrant::MakeFourCC("VPPR");
constexpr u32 kPreferencesCreator = NSFerrant::MakeFourCC("VaPa");
constexpr u32 kPreferencesFileType = NSFerrant::MakeFourCC("=prf");
constexpr NSFerrant::TVersion kFormatVersion{1, 1, 0};
constexpr NSFerrant::TVersion kHostFolderVersion{1, 0, 0};

// Whether version is oldest or newer.
bool IsAtLeast(const NSFerrant::TVersion& version, const NSFerrant::TVersion& oldest)
{
    // An equal version passes: a 1.0.0 file passes the test for the host folder but fails the one
    // for 1.1.0, so its custom flag is not looked for.
    return NSFerrant::CompareVersions(version, oldest) != NSFerrant::kVersionOlder;
}
} // namespace

TUTF16String GetApplicationName()
{
    return NSTextPackage::ASCIIToUTF16("Vantle Packer", 0);
}

TUTF16String GetPreferencesFileName()
{
    return NSTextPackage::ASCIIToUTF16("VantlePacker Preferences", 0);
}

CPreferences::CPreferences(const TUTF16String& company) : fCompany(company), fApplication(GetApplicationName())
{
    const NSFileLibSupport::TDirSpecPtr folder = NSFileLibSupport::GetUserAppDataDirSpec(fCompany, fApplication);
    if (!NSFileLibSupport::DoesChildFileExist(folder.get(), GetPreferencesFileName()))
        return;
    const NSFileLibSupport::TFileSpecPtr file = NSFileLibSupport::GetChildFile(folder.get(), GetPreferencesFileName());
    try
    {
        NSFileLibSupport::COpenFile media(file.get());
        media.fPosition = 0;
        ReadFrom(media);
    }
    catch (...)
    {
        // A damaged file keeps what was read before the damage; the rest stays at the defaults.
    }
}

void CPreferences::ReadFrom(NSFerrant::CMedia& media)
{
    NSFerrant::CIFFFileReader reader(media);
    if (!reader.EnterFORM(kFourCC_VPPR))
        return;
    NSFerrant::CMedia& body = reader.GetCurrentReader().GetMedia();
    const NSFerrant::TVersion version = NSFerrant::ReadVersion(body);
    // Only the major number shuts a file out. One marked 1.2.0 is still read for the fields known
    // here, while 2.0.0 leaves the defaults.
    if (version.fMajor != kFormatVersion.fMajor)
        return;
    if (IsAtLeast(version, kHostFolderVersion) && NSFerrant::ReadU8(body) != 0)
        fHostFolder = NSFileLibSupport::ReadDirSpec(body);
    // A 1.0.0 file has no such byte, so the flag keeps its default. A stored value other than 1
    // counts as 0.
    if (IsAtLeast(version, kFormatVersion))
        fCustomHostFolder = NSFerrant::ReadU8(body) == 1 ? 1 : 0;
    reader.LeaveLevel();
}

void CPreferences::WriteTo(NSFerrant::CMedia& media) const
{
    NSFerrant::CIFFFileWriter writer(media);
    writer.BeginFORM(kFourCC_VPPR);
    NSFerrant::CMedia& body = writer.GetCurrentWriter().GetMedia();
    NSFerrant::WriteVersion(kFormatVersion, body);
    // ReadFrom decides from this byte whether a folder reference follows, so both must depend on
    // the same test.
    NSFerrant::WriteU8(body, fHostFolder ? 1 : 0);
    if (fHostFolder)
        NSFileLibSupport::WriteDirSpec(fHostFolder.get(), body);
    NSFerrant::WriteU8(body, fCustomHostFolder ? 1 : 0);
    writer.EndLevel();
}

void CPreferences::Save() const
{
    try
    {
        // Inside the try, so a folder that cannot be had is swallowed here, though the constructor
        // lets the same failure out.
        const NSFileLibSupport::TDirSpecPtr folder = NSFileLibSupport::GetUserAppDataDirSpec(fCompany, fApplication);
        const NSFileLibSupport::CRobustFileSpec target(folder.get(), GetPreferencesFileName());
        NSFileLibSupport::CSafeOpenFile file(target, kPreferencesCreator, kPreferencesFileType);
        file.GetMedia().fPosition = 0;
        WriteTo(file.GetMedia());
        file.Commit(); // a failure throws; the new file is discarded and the old one stays
    }
    catch (...)
    {
        // Losing the settings of one run is not worth a message at quit.
    }
}
} // namespace NSVantleApp
