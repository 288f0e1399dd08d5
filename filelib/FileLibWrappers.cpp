/*
 * Turns the file library's status codes and raw pointers into exceptions and shared owners. A
 * typical call presets a status, passes it to the library together with borrowed arguments, and
 * gives the returned object to OwnOrThrow, which takes ownership and then tests the status. Text
 * results come back through zeroed local buffers. Paths enter and leave through the library's
 * Windows extensions, while the helpers near the end combine several wrappers into one operation.
 * No state is kept between calls.
 */
#include "filelib/FileLibWrappers.h"

#include "base/FileLibStatus.h"
#include "base/ModuleVersion.h"
#include "base/Quorral.h"
#include "filelib/FileLibAccess.h"

using namespace NSFileLib;
using NSTextPackage::TUTF16String;

namespace NSFileLibSupport
{
namespace
{
// The owner is made before the status is tested, so an object that came with a failure is
// destroyed when the exception leaves.
template <class TSpec> std::shared_ptr<TSpec> OwnOrThrow(TSpec* object, u32 status)
{
    std::shared_ptr<TSpec> owner(object);
    ThrowIfFileLibError(status);
    return owner;
}

// Works for files and folders alike, since both offer GetName with a caller's buffer of
// kFileLibNameBufferUnits. The string ends at the buffer's first zero.
template <class TSpec> TUTF16String GetSpecName(TSpec* spec)
{
    u16 name[kFileLibNameBufferUnits] = {};
    ThrowIfFileLibError(spec->GetName(name));
    return TUTF16String(name);
}

// Uses GetName as a probe and drops the name itself. Whatever is thrown on the way counts as
// unusable, so the answer false does not tell why.
template <class TSpec> bool IsUsable(TSpec* spec)
{
    try
    {
        GetSpecName(spec);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

// The pointer is borrowed from the library and must not be deleted; it is fetched anew for each
// call.
IFileLibWinExtensions* WinExtensions()
{
    return GetFileLib()->GetWinExtensions();
}
} // namespace

bool DoesChildFileExist(IDirSpec* folder, const TUTF16String& name)
{
    u32 result = 0;
    ThrowIfFileLibError(GetFileLib()->DoesChildFileExist(folder, name.c_str(), &result));
    return result != 0;
}

bool DoesChildDirectoryExist(IDirSpec* folder, const TUTF16String& name)
{
    u32 result = 0;
    ThrowIfFileLibError(GetFileLib()->DoesChildDirectoryExist(folder, name.c_str(), &result));
    return result != 0;
}

TFileSpecPtr GetChildFile(IDirSpec* folder, const TUTF16String& name)
{
    // Presetting the status matters: a library call that returned without writing it would end in
    // an exception instead of passing for success. The other wrappers with a status output do the
    // same.
    u32 status = kFileLibNotSet;
    IFileSpec* file = GetFileLib()->GetChildFile(folder, name.c_str(), &status);
    return OwnOrThrow(file, status);
}

TDirSpecPtr GetChildDirectory(IDirSpec* folder, const TUTF16String& name)
{
    u32 status = kFileLibNotSet;
    IDirSpec* child = GetFileLib()->GetChildDirectory(folder, name.c_str(), &status);
    return OwnOrThrow(child, status);
}

TDirSpecPtr CreateChildDirectory(IDirSpec* parent, const TUTF16String& name)
{
    u32 status = kFileLibNotSet;
    IDirSpec* child = GetFileLib()->CreateDirectory(parent, name.c_str(), &status);
    return OwnOrThrow(child, status);
}

void DeleteDirectory(IDirSpec* folder)
{
    ThrowIfFileLibError(GetFileLib()->DeleteDirectory(folder));
}

TDirSpecPtr GetFileParentDirectory(IFileSpec* file)
{
    u32 status = kFileLibNotSet;
    IDirSpec* parent = GetFileLib()->GetFileParentDirectory(file, &status);
    return OwnOrThrow(parent, status);
}

// The flag depends on the file's name ending, not on its content, but it comes with the full
// information record, so a failure to read that record throws here too.
bool IsAlias(IFileSpec* file)
{
    SFileInfo info{};
    ThrowIfFileLibError(GetFileLib()->GetFileInfo(file, &info));
    return info.isAlias != 0;
}

void ResolvePossibleAlias(IFileSpec* file, TVolumeSpecPtr& volume, TDirSpecPtr& folder, TFileSpecPtr& target)
{
    IVolumeSpec* rawVolume = nullptr;
    IDirSpec* rawFolder = nullptr;
    IFileSpec* rawTarget = nullptr;
    TFileLibStatus status = GetFileLib()->ResolvePossibleAlias(file, &rawVolume, &rawFolder, &rawTarget);
    // All three outputs get owners before the status is tested, so objects delivered along with a
    // failure are released. The caller's owners are touched only after the test, by moves that
    // cannot throw, so either all three change or none does.
    TVolumeSpecPtr newVolume(rawVolume);
    TDirSpecPtr newFolder(rawFolder);
    TFileSpecPtr newTarget(rawTarget);
    ThrowIfFileLibError(status);
    volume = std::move(newVolume);
    folder = std::move(newFolder);
    target = std::move(newTarget);
}

void SplitExtension(const TUTF16String& name, TUTF16String& base, TUTF16String& extension)
{
    // The library writes into local buffers first, so a failing status leaves both results alone.
    // As name is no longer read once they are assigned, it may be the same string as base or
    // extension.
    u16 baseBuffer[kFileLibNameBufferUnits] = {};
    u16 extensionBuffer[kFileLibNameBufferUnits] = {};
    ThrowIfFileLibError(GetFileLib()->SplitExtension(name.c_str(), baseBuffer, extensionBuffer));
    base = baseBuffer;
    extension = extensionBuffer;
}

std::vector<TVolumeSpecPtr> GetVolumes()
{
    u32 status = kFileLibNotSet;
    std::unique_ptr<IVolumes> list(GetFileLib()->GetVolumes(&status));
    ThrowIfFileLibError(status);
    std::vector<TVolumeSpecPtr> volumes;
    const u32 count = list->GetCount();
    volumes.reserve(count);
    // The volumes handed out by the list are not taken over, and the list is destroyed on return,
    // so each one is cloned. If one clone fails, the exception discards those already made and the
    // caller gets no partial result.
    for (u32 index = 0; index < count; ++index)
        volumes.push_back(CloneVolumeSpec(list->GetVolume(index)));
    return volumes;
}

TDirSpecPtr GetVolumeRootDirectory(IVolumeSpec* volume)
{
    u32 status = kFileLibNotSet;
    IDirSpec* root = GetFileLib()->GetVolumeRootDirectory(volume, &status);
    return OwnOrThrow(root, status);
}

u32 GetVolumeKind(IVolumeSpec* volume)
{
    // The preset value is not a volume kind; it can reach the caller only if the library reports
    // success without writing the output.
    u32 kind = kFileLibResultNotSet;
    ThrowIfFileLibError(GetFileLib()->GetVolumeKind(volume, &kind));
    return kind;
}

// The call goes straight through the pointer, so file must not be null; the same holds for the two
// clone functions below.
TFileSpecPtr CloneFileSpec(IFileSpec* file)
{
    u32 status = kFileLibNotSet;
    IFileSpec* clone = file->Clone(&status);
    return OwnOrThrow(clone, status);
}

TDirSpecPtr CloneDirSpec(IDirSpec* folder)
{
    u32 status = kFileLibNotSet;
    IDirSpec* clone = folder->Clone(&status);
    return OwnOrThrow(clone, status);
}

TVolumeSpecPtr CloneVolumeSpec(IVolumeSpec* volume)
{
    u32 status = kFileLibNotSet;
    IVolumeSpec* clone = volume->Clone(&status);
    return OwnOrThrow(clone, status);
}

TUTF16String GetName(IDirSpec* folder)
{
    return GetSpecName(folder);
}

TUTF16String GetName(IFileSpec* file)
{
    return GetSpecName(file);
}

TFileSpecPtr FileSpecFromWinPath(const TUTF16String& path)
{
    u32 status = kFileLibNotSet;
    IFileSpec* file = WinExtensions()->CreateFileSpec(path.c_str(), &status);
    return OwnOrThrow(file, status);
}

TFileSpecPtr FileSpecFromWinPathInLongFolder(const TUTF16String& path)
{
    u32 status = kFileLibNotSet;
    IFileSpec* file = WinExtensions()->CreateFileSpecInLongFolder(path.c_str(), &status);
    return OwnOrThrow(file, status);
}

TFileSpecPtr FileSpecFromLongWinPath(const TUTF16String& path)
{
    u32 status = kFileLibNotSet;
    IFileSpec* file = WinExtensions()->CreateFileSpecOfLongPath(path.c_str(), &status);
    return OwnOrThrow(file, status);
}

TDirSpecPtr DirSpecFromWinPath(const TUTF16String& path)
{
    u32 status = kFileLibNotSet;
    IDirSpec* folder = WinExtensions()->CreateDirSpec(path.c_str(), &status);
    return OwnOrThrow(folder, status);
}

TDirSpecPtr DirSpecFromLongWinPath(const TUTF16String& path)
{
    u32 status = kFileLibNotSet;
    IDirSpec* folder = WinExtensions()->CreateDirSpecOfLongPath(path.c_str(), &status);
    return OwnOrThrow(folder, status);
}

TVolumeSpecPtr VolumeSpecFromWinPath(const TUTF16String& path)
{
    u32 status = kFileLibNotSet;
    IVolumeSpec* volume = WinExtensions()->CreateVolumeSpec(path.c_str(), &status);
    return OwnOrThrow(volume, status);
}

TUTF16String GetFileWinPath(IFileSpec* file)
{
    // The call gives no status to test, so the zeroed buffer is what keeps the result defined: if
    // nothing is written, the caller gets an empty string.
    u16 path[kFileLibPathBufferUnits] = {};
    WinExtensions()->GetFilePath(file, path);
    return TUTF16String(path);
}

TUTF16String GetDirWinPath(IDirSpec* folder)
{
    u16 path[kFileLibPathBufferUnits] = {};
    WinExtensions()->GetDirPath(folder, path);
    return TUTF16String(path);
}

TUTF16String GetVolumeWinPath(IVolumeSpec* volume)
{
    u16 path[kFileLibPathBufferUnits] = {};
    WinExtensions()->GetVolumePath(volume, path);
    return TUTF16String(path);
}

TDirSpecPtr GetOrCreateChildDirectory(IDirSpec* parent, const TUTF16String& name)
{
    if (DoesChildDirectoryExist(parent, name))
        return GetChildDirectory(parent, name);
    // Only XCreate leads to the second test; other exceptions pass straight through. If the folder
    // is still absent, the bare throw passes on the original creation error.
    try
    {
        return CreateChildDirectory(parent, name);
    }
    catch (const NSQuorral::XCreate&)
    {
        // Another program may have made the folder since the test: it is the one wanted.
        if (!DoesChildDirectoryExist(parent, name))
            throw;
    }
    // Reached only when creation failed but the folder was then found to exist.
    return GetChildDirectory(parent, name);
}

// The answer false comes only from the first test. A file that disappears after it makes
// GetChildFile throw XNotFound instead.
bool DeleteChildFileIfExists(IDirSpec* folder, const TUTF16String& name)
{
    if (!DoesChildFileExist(folder, name))
        return false;
    TFileSpecPtr file = GetChildFile(folder, name);
    ThrowIfFileLibError(GetFileLib()->DeleteFile(file.get()));
    return true;
}

bool IsSpecUsable(IDirSpec* folder)
{
    return IsUsable(folder);
}

bool IsSpecUsable(IFileSpec* file)
{
    return IsUsable(file);
}

// The version is read by path, so the specification only supplies the name of the module file and
// is not opened through the library.
NSFerrant::TVersion GetModuleVersion(NSFileLib::IFileSpec* file)
{
    return NSFerrant::ReadModuleVersionInfo(GetFileWinPath(file));
}
} // namespace NSFileLibSupport
