// The backend's path makers, names, children, folders and files.
#include "filelib/FileLibImpl.h"

#include "base/Quorral.h"
#include "base/TextCompare.h"
#include "base/TextConversions.h"
#include "filelib/OpenFileImpl.h"
#include "filelib/WinErrors.h"
#include "filelib/WinFiles.h"
#include "filelib/WinPaths.h"
#include "filelib/WinVolumes.h"

#include <objbase.h>

#include <stdexcept>
#include <utility>

namespace NSFileLibInternals
{
using namespace NSFileLib;

namespace
{
const u16 kBackslash = u'\\';

// The long form may be longer than the path that was checked (short 8.3 names grow); such a
// path would be cut by every 261-unit path buffer, so it is refused here.
TUTF16String LongPathWithin260(const TUTF16String& path, const char* refusal)
{
    TUTF16String longPath = WinGetLongPathName(path);
    // A path of exactly kWinMaxPathUnits units passes; one unit more is refused with the caller's
    // own message.
    if (longPath.size() > kWinMaxPathUnits)
        WinThrow<std::invalid_argument>(refusal);
    return longPath;
}

void CheckFilePathSyntax(const TUTF16String& path)
{
    // The order of the two tests matters: back() needs a non-empty path, and it runs only after
    // WinIsValidPath has accepted the text. A final backslash marks a folder, so "C:\Music\" is
    // refused as a file path.
    if (!WinIsValidPath(path) || path.back() == kBackslash)
        WinThrow<std::invalid_argument>("WinIsValidFilePath failed");
}

// Syntax is tested before the disk is asked, so a malformed path gives invalid_argument and a
// well-formed path to nothing gives XNotFound.
void CheckFilePath(const TUTF16String& path)
{
    CheckFilePathSyntax(path);
    if (!WinDoesFileExist(path))
        WinThrow<NSQuorral::XNotFound>("WinDoesFileExist failed");
}

bool IsText(const TUTF16String& text, const char* ascii)
{
    return NSTextPackage::CompareText(text, NSTextPackage::ASCIIToUTF16(ascii, 0), 0) ==
           NSTextPackage::kCompareEqual;
}
} // namespace

// When this throws, the destructor does not run, so a failed CoInitialize is not followed by a
// CoUninitialize that would upset the thread's count.
CFileLibImpl::CFileLibImpl()
{
    // S_FALSE (already initialised in this mode) counts as success.
    if (FAILED(::CoInitialize(nullptr)))
        WinThrowException(std::exception());
}

// Balances the successful CoInitialize of the constructor, S_FALSE included, and so must run on
// the same thread.
CFileLibImpl::~CFileLibImpl()
{
    ::CoUninitialize();
}

// An empty path stays empty on purpose of the test: adding a backslash would turn it into "\", the
// root of the current drive, and the checks that follow would see a different path.
TUTF16String CFileLibImpl::WithFinalBackslash(TUTF16String path)
{
    if (!path.empty() && path.back() != kBackslash)
        path += kBackslash;
    return path;
}

// The backslash goes on before the checks, so "D:" and "D:\" are judged alike and yield the same
// text. The existence check comes last and costs a call that a malformed path never reaches.
TUTF16String CFileLibImpl::MakeVolumePath(TUTF16String path)
{
    path = WithFinalBackslash(std::move(path));
    if (!WinIsValidVolumePath(path))
        WinThrow<std::invalid_argument>("WinIsValidVolumePath failed");
    if (!WinDoesVolumeExist(path))
        WinThrow<NSQuorral::XNotFound>("WinDoesVolumeExist failed");
    return path;
}

// Existence is not tested here; callers that need it, such as GetChildDirectory, ask first. The
// final backslash it guarantees is what lets other members build a child path as folder + name.
TUTF16String CFileLibImpl::MakeDirPath(TUTF16String path)
{
    path = WithFinalBackslash(std::move(path));
    if (!WinIsValidPath(path))
        WinThrow<std::invalid_argument>("WinIsValidPath failed");
    return LongPathWithin260(path, "WinIsValidPath failed");
}

// Skips the long-name lookup that MakeDirPath does, so a short 8.3 component would be kept as it
// stands. The caller must know that the path is already long.
TUTF16String CFileLibImpl::MakeDirPathOfLongPath(TUTF16String path)
{
    path = WithFinalBackslash(std::move(path));
    if (!WinIsValidPath(path))
        WinThrow<std::invalid_argument>("WinIsValidPath failed");
    return path;
}

TUTF16String CFileLibImpl::MakeFilePath(const TUTF16String& path)
{
    CheckFilePath(path);
    return LongPathWithin260(path, "WinIsValidFilePath failed");
}

// Makes the same syntax and existence checks as MakeFilePath, but leaves the folder part to the
// caller's promise that it is already long.
TUTF16String CFileLibImpl::MakeFilePathInLongFolder(const TUTF16String& path)
{
    CheckFilePath(path);
    return WinGetLongPathNameInLongFolder(path);
}

// Neither existence nor the long form is looked up, so the result is the argument itself once its
// syntax has passed.
TUTF16String CFileLibImpl::MakeFilePathOfLongPath(const TUTF16String& path)
{
    CheckFilePathSyntax(path);
    return path;
}

// A volume root has no name and gives an empty string. Otherwise the final backslash is dropped
// first, or the search would find it and return nothing: "C:\Music\Takes\" loses its last unit,
// the last backslash is then at 8, and substr(9) gives "Takes".
TUTF16String CFileLibImpl::GetDirName(const TUTF16String& folder)
{
    if (WinIsValidVolumePath(folder))
        return {};
    TUTF16String path = folder;
    if (!path.empty() && path.back() == kBackslash)
        path.pop_back();
    const size_t last = path.rfind(kBackslash);
    return last == TUTF16String::npos ? path : path.substr(last + 1);
}

TUTF16String CFileLibImpl::GetFileName(const TUTF16String& file)
{
    // The part after the last backslash, as WinSplitPath splits it, without making the folder's part.
    return file.substr(file.rfind(kBackslash) + 1);
}

TUTF16String CFileLibImpl::GetFileNameOfLongPath(const TUTF16String& path)
{
    CheckFilePathSyntax(path);
    return GetFileName(path);
}

bool CFileLibImpl::DoesFileHaveExtension(const TUTF16String& extensionList, const TUTF16String& file) const
{
    return WinDoesNameHaveExtension(extensionList, GetFileName(file));
}

bool CFileLibImpl::DoesNameHaveExtension(const TUTF16String& extensionList, const TUTF16String& name) const
{
    return WinDoesNameHaveExtension(extensionList, name);
}

TUTF16String CFileLibImpl::MakeValidFileName(const TUTF16String& name) const
{
    return WinMakeValidName(name);
}

void CFileLibImpl::SplitExtension(const TUTF16String& name, TUTF16String& base, TUTF16String& extension) const
{
    WinSplitExtension(name, base, extension);
}

// Returns false only when neither existence test finds the child. A child that vanishes after that
// makes a later step throw instead, and info is then not to be relied on.
bool CFileLibImpl::GetChildInfo(const TUTF16String& folder, const TUTF16String& name, SChildInfo& info) const
{
    const TUTF16String child = folder + name;
    if (!WinDoesFileExist(child) && !WinDoesDirectoryExist(child))
        return false;
    const DWORD attributes = ::GetFileAttributesW(NSTextPackage::AsWide(child));
    if (attributes == INVALID_FILE_ATTRIBUTES)
        WinThrowForLastError<NSQuorral::XNotFound>("GetFileAttributes failed with unrecognized error type");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    {
        info.kind = kChildKindDirectory;
        // child has no final backslash here; MakeDirPath adds it before WinGetDirInfo sees the
        // path.
        info.dirInfo = WinGetDirInfo(MakeDirPath(child));
    }
    else
    {
        info.kind = kChildKindFile;
        info.fileInfo = WinGetFileInfo(MakeFilePath(child));
    }
    return true;
}

// A joined path that fails the check throws rather than answering false, so false means that a
// usable path was looked up and no file was found.
bool CFileLibImpl::DoesChildFileExist(const TUTF16String& folder, const TUTF16String& name) const
{
    const TUTF16String child = folder + name;
    if (!WinIsValidPath(child))
        WinThrow<NSQuorral::XUnsupportedFormat>("CFileLibImpl::DoesChildFileExist(): Resulting path too long.");
    return WinDoesFileExist(child);
}

bool CFileLibImpl::DoesChildDirectoryExist(const TUTF16String& folder, const TUTF16String& name) const
{
    return WinDoesDirectoryExist(folder + name + kBackslash);
}

// The output is written only on success; on false the caller's string is left as it was.
bool CFileLibImpl::GetChildFile(const TUTF16String& folder, const TUTF16String& name, TUTF16String& file) const
{
    const TUTF16String child = folder + name;
    if (!WinIsValidPath(child))
        WinThrow<NSQuorral::XUnsupportedFormat>("CFileLibImpl::GetChildFile(): Resulting path too long.");
    if (!WinDoesFileExist(child))
        return false;
    file = MakeFilePath(child);
    return true;
}

bool CFileLibImpl::GetChildDirectory(const TUTF16String& folder, const TUTF16String& name,
                                     TUTF16String& child) const
{
    // "." and ".." are answered before any path is joined, so neither ends up inside a stored
    // path. For ".." in a folder without a parent the answer is false, as for a child not found.
    if (IsText(name, ".."))
        return GetParentDirectory(folder, child);
    if (IsText(name, "."))
    {
        // The folder itself is handed back without asking the disk whether it still exists.
        child = folder;
        return true;
    }
    const TUTF16String path = folder + name + kBackslash;
    if (!WinDoesDirectoryExist(path))
        return false;
    child = MakeDirPath(path);
    return true;
}

SDirInfo CFileLibImpl::GetDirInfo(const TUTF16String& folder) const
{
    return WinGetDirInfo(folder);
}

TUTF16String CFileLibImpl::CreateDirectory(const TUTF16String& parent, const TUTF16String& name) const
{
    const TUTF16String path = parent + name;
    // Whatever the platform's reason, an existing folder of that name included.
    if (!::CreateDirectoryW(NSTextPackage::AsWide(path), nullptr))
        WinThrow<NSQuorral::XCreate>("CreateDirectory failed");
    try
    {
        // The final backslash is added only now, while path keeps the plain form for the clean-up
        // below.
        return MakeDirPath(path + kBackslash);
    }
    catch (...)
    {
        // The platform makes "Take" for "Take.", whose path the folder maker refuses: the
        // failure leaves no folder behind. The folder is new, so nothing of anyone else's goes.
        ::RemoveDirectoryW(NSTextPackage::AsWide(path));
        throw;
    }
}

void CFileLibImpl::DeleteDirectory(const TUTF16String& folder) const
{
    // The platform removes only empty folders. The error code has to be read straight after the
    // failed call, so no other platform call may come between them.
    if (!::RemoveDirectoryW(NSTextPackage::AsWide(folder)))
        WinThrowForLastError<NSQuorral::XDelete>("RemoveDirectory failed with unrecognized error type");
}

// A folder at the top gives false and leaves parent untouched; failures while making the parent's
// path are thrown.
bool CFileLibImpl::GetParentDirectory(const TUTF16String& folder, TUTF16String& parent) const
{
    if (!WinHasDirParentDirectory(folder))
        return false;
    parent = MakeDirPath(WinGetDirParentDirectory(folder));
    return true;
}

void CFileLibImpl::ReplaceFile(const TUTF16String& first, const TUTF16String& second) const
{
    WinReplaceFile(first, second);
}

void CFileLibImpl::DeleteFile(const TUTF16String& file) const
{
    WinDeleteFile(file);
}

SFileInfo CFileLibImpl::GetFileInfo(const TUTF16String& file) const
{
    return WinGetFileInfo(file);
}

void CFileLibImpl::SetFileInfo(const TUTF16String& file, const SFileInfo& info) const
{
    WinSetFileInfo(file, info);
}

TUTF16String CFileLibImpl::GetFileParentDirectory(const TUTF16String& file) const
{
    TUTF16String folder, name;
    // Only the folder part is wanted, but the split fills both strings. MakeDirPath then gives it
    // the same form as other folder paths.
    WinSplitPath(file, folder, name);
    return MakeDirPath(folder);
}

std::unique_ptr<COpenReadFileImpl> CFileLibImpl::OpenReadFile(const TUTF16String& file) const
{
    return std::make_unique<COpenReadFileImpl>(file);
}

// The joined path is not validated first: the platform's answer decides.
std::unique_ptr<COpenReadWriteFileImpl> CFileLibImpl::CreateFile(const TUTF16String& folder,
                                                                 const TUTF16String& name, u32 mode) const
{
    // Plain joining relies on folder ending in a backslash, as MakeDirPath leaves it.
    return std::make_unique<COpenReadWriteFileImpl>(folder + name, mode);
}

std::unique_ptr<CSafeOpenReadWriteFileImpl> CFileLibImpl::SafeCreateFile(const TUTF16String& folder,
                                                                         const TUTF16String& name) const
{
    return std::make_unique<CSafeOpenReadWriteFileImpl>(folder + name);
}

// Syntax comes first, then the kind of item, so a path to a file or to nothing gives XNotFound.
// The long form is made last, from a folder known to be there.
TUTF16String CFileLibImpl::WinExtensions_CreateDirSpec(const TUTF16String& path) const
{
    if (!WinIsValidPath(path))
        WinThrow<std::invalid_argument>("");
    if (!WinIsDirectory(path))
        WinThrow<NSQuorral::XNotFound>("CFileLibImpl::WinExtensions_CreateDirSpec taret is not a directory");
    return MakeDirPath(path);
}

} // namespace NSFileLibInternals
