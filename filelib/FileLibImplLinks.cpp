// The backend's volumes, shortcuts and "file://" URLs.
#include "filelib/FileLibImpl.h"

#include "base/Quorral.h"
#include "base/TextBuffers.h"
#include "base/TextConversions.h"
#include "filelib/FileURLs.h"
#include "filelib/WinErrors.h"
#include "filelib/WinFiles.h"
#include "filelib/WinPaths.h"
#include "filelib/WinShortcuts.h"
#include "filelib/WinVolumes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace NSFileLibInternals
{
using namespace NSFileLib;

std::vector<TUTF16String> CFileLibImpl::GetVolumes() const
{
    std::vector<TUTF16String> roots;
    WinGetVolumes(roots);
    std::vector<TUTF16String> volumes;
    volumes.reserve(roots.size());
    for (const TUTF16String& root : roots)
        volumes.push_back(MakeVolumePath(root));
    return volumes;
}

TUTF16String CFileLibImpl::GetSystemVolume() const
{
    return MakeVolumePath(WinGetSystemVolume());
}

SVolumeInfo CFileLibImpl::GetVolumeInfo(const TUTF16String& volume) const
{
    return WinGetVolumeInfo(volume);
}

u32 CFileLibImpl::GetVolumeKind(const TUTF16String& volume) const
{
    return WinGetVolumeKind(volume);
}

SVolumeDetails CFileLibImpl::GetVolumeDetails(const TUTF16String& volume) const
{
    return WinGetVolumeDetails(volume);
}

// A volume's path is also the path of its top folder, so only the folder maker's checks are added.
TUTF16String CFileLibImpl::GetVolumeRootDirectory(const TUTF16String& volume) const
{
    return MakeDirPath(volume);
}

// Unlike MakeVolumePath this does not ask whether the volume exists, so an absent drive with a
// well-formed path passes.
TUTF16String CFileLibImpl::ValidateVolumePath(TUTF16String path) const
{
    path = WithFinalBackslash(std::move(path));
    if (!WinIsValidVolumePath(path))
        WinThrow<std::invalid_argument>("WinIsValidVolumePath volume path is invalid");
    return path;
}

bool CFileLibImpl::GetVolumeOfRootDirectory(const TUTF16String& folder, TUTF16String& volume) const
{
    // A folder with a parent is a wrong argument and throws, while a top folder whose path is not
    // a valid volume path is answered with false. volume is written only on success.
    if (WinHasDirParentDirectory(folder))
        WinThrow<std::invalid_argument>("WinHasDirParentDirectory dir is not root directory");
    if (!WinIsValidVolumePath(folder))
        return false;
    volume = MakeVolumePath(folder);
    return true;
}

TUTF16String CFileLibImpl::CreateAlias(const TUTF16String& source, const TUTF16String& folder,
                                       const TUTF16String& name) const
{
    if (!WinDoesFileExist(source))
        WinThrow<NSQuorral::XNotFound>("CFileLibImpl::CreateAlias source file does not exist");
    if (!WinIsPlainFile(source))
        WinThrow<NSQuorral::XNotFound>("CFileLibImpl::CreateAlias source file is not a file");
    // With folder "C:\Links\" and name "Take" the shortcut becomes "C:\Links\Take.lnk". The suffix
    // is always appended, so a name that already ends in ".lnk" gets a second one.
    const TUTF16String link = folder + name + NSTextPackage::ASCIIToUTF16(".lnk", 0);
    WinCreateShortcut(source, link, name);
    // The path is made after the shortcut is written because MakeFilePath throws for a file that
    // does not exist.
    return MakeFilePath(link);
}

EAliasTarget CFileLibImpl::ResolvePossibleAlias(const TUTF16String& file, TUTF16String& target) const
{
    if (!WinDoesFileExist(file))
        WinThrow<NSQuorral::XNotFound>("CFileLibImpl::ResolvePossibleAlias alias file does not exist");
    if (!WinIsPlainFile(file))
        WinThrow<NSQuorral::XNotFound>("CFileLibImpl::ResolvePossibleAlias alias file is not a file");
    // A missing or unsuitable file has already given XNotFound, so XResolve here tells the caller
    // that the file is there but is no shortcut.
    if (!WinIsAliasFile(file))
    {
        NSQuorral::Throw<NSQuorral::XResolve>("CFileLibImpl::ResolvePossibleAlias alias file is not an alias",
                                              NSQuorral::GetReferenceObjectType());
    }
    const TUTF16String found = WinFindShortcutTarget(file);
    // Both tests must fail before the target counts as gone, since it may be a file or a folder.
    if (!WinDoesFileExist(found) && !WinDoesDirectoryExist(found))
        WinThrow<NSQuorral::XResolve>("WinFindShortcutTarget target does not exist");
    // The volume test has to come before the directory test: a volume root such as "C:\" is a
    // directory too and would otherwise be reported as kDirectory.
    if (WinIsValidVolumePath(found))
    {
        target = MakeVolumePath(found);
        return EAliasTarget::kVolume;
    }
    if (WinIsDirectory(found))
    {
        target = MakeDirPath(found);
        return EAliasTarget::kDirectory;
    }
    if (WinIsPlainFile(found))
    {
        target = MakeFilePath(found);
        return EAliasTarget::kFile;
    }
    // Reached when the target exists but is neither volume, directory nor plain file; target has
    // not been written by then.
    WinThrow<NSQuorral::XInvariantCorrupt>("CFileLibImpl::ResolvePossibleAlias target is of unknown type");
}

// The URL is read back exactly as GetURL writes it: "/" stands for "\" and percent escapes are
// not decoded.
TUTF16String CFileLibImpl::InterpretURL(const char* url, u16* fileName) const
{
    // Emptied before anything can throw, so a failed call does not leave old text in the caller's
    // buffer.
    fileName[0] = 0;
    const TUTF16String path = NSFileLibSupport::WinPathOfFileURL(url);
    // A final backslash means that the URL names a folder, and fileName stays empty.
    if (path.back() == u'\\')
    {
        if (!WinIsValidPath(path) || !WinDoesDirectoryExist(path))
            WinThrow<NSQuorral::XNotFound>("CFileLibImpl::InterpretURL Non valid file path or dir does not exist");
        return MakeDirPath(path);
    }
    const size_t last = path.rfind(u'\\');
    if (last == TUTF16String::npos)
        WinThrow<NSQuorral::XNotFound>("");
    // The backslash stays with the folder: for "C:\Music\take.wav" last is 8, so the folder is
    // "C:\Music\" and the name "take.wav".
    const TUTF16String folder = path.substr(0, last + 1);
    // A name too long for the buffer is cut between whole characters.
    const TUTF16String name = NSTextPackage::TruncateText(path.substr(last + 1), kFileLibNameBufferUnits - 1);
    // The limit of one unit less than the buffer leaves room for the terminating zero.
    NSTextPackage::CopyWide(fileName, name.c_str(), kFileLibNameBufferUnits - 1);
    if (!WinIsValidPath(folder) || !WinDoesDirectoryExist(folder))
        WinThrow<NSQuorral::XNotFound>("CFileLibImpl::InterpretURL Non valid dir path or dir does not exist");
    return MakeDirPath(folder);
}

std::string CFileLibImpl::GetURL(const TUTF16String& path) const
{
    return NSFileLibSupport::FileURLOfWinPath(path);
}

} // namespace NSFileLibInternals
