/*
 * Puts a status-code interface in front of fImpl and the specification objects, which carry paths
 * between calls. A typical method first asks IsValid, then turns the interface pointers it was
 * given into glue objects with AsGlue, and refuses the call before any file work if one of these
 * steps fails. The work itself runs in a lambda under RunFenced, which gives back the status, or
 * under MakeFenced, which gives back a new object and writes the status through a pointer. Paths
 * that result are wrapped again as specifications, so a folder made by one method can be passed to
 * the next.
 */
#include "filelib/FileLibGlue.h"

#include "base/Quorral.h"
#include "base/TextBuffers.h"
#include "filelib/FileURLs.h"
#include "filelib/GlueFence.h"
#include "filelib/ListingGlue.h"
#include "filelib/OpenFileGlue.h"
#include "filelib/SpecGlue.h"
#include "filelib/WinErrors.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace NSFileLibInternals
{
using namespace NSFileLib;

namespace
{
// One unit stays free for the terminating zero, so a 1024-unit buffer gives names of up to 1023
// units.
const size_t kMaxNameUnits = kFileLibNameBufferUnits - 1;

// Counts UTF-16 units up to the zero, so a character outside the basic plane counts as 2. The text
// must not be null; the callers here test that first.
size_t Length(const u16* text)
{
    return std::char_traits<u16>::length(text);
}

bool IsEmpty(const u16* text)
{
    return text == nullptr || text[0] == 0;
}

// A name passed to an operation on a folder's child: present, not empty, at most 1023 units.
bool IsChildName(const u16* name)
{
    // The order matters: IsEmpty rules out null before Length reads the text. A name of 1023 units
    // passes and one of 1024 is refused.
    return !IsEmpty(name) && Length(name) <= kMaxNameUnits;
}

// A text that the operation rewrites in place in its 1024-unit buffer.
bool IsInOutText(const u16* text)
{
    // An empty text passes here, unlike in IsChildName, and goes on to the operation.
    return text != nullptr && Length(text) <= kMaxNameUnits;
}

// Writes a result into a caller's name buffer. The limit is the same 1023 units that the input
// checks use, so the buffer has to be the full kFileLibNameBufferUnits long even when the name
// passed in is short.
void CopyName(u16* buffer, const TUTF16String& text)
{
    NSTextPackage::CopyWide(buffer, text.c_str(), kMaxNameUnits);
}

// Makers of specification objects for MakeFenced.
std::unique_ptr<IDirSpec> NewDir(const TUTF16String& path)
{
    return std::make_unique<CDirSpecGlue>(path);
}

std::unique_ptr<IFileSpec> NewFile(const TUTF16String& path)
{
    return std::make_unique<CFileSpecGlue>(path);
}

std::unique_ptr<IVolumeSpec> NewVolume(const TUTF16String& path)
{
    return std::make_unique<CVolumeSpecGlue>(path);
}

// The path getters check nothing; an object of another origin reads as an empty path.
template <class TGlue, class TInterface> void CopyPathOf(TInterface* spec, u16* path)
{
    static const u16 kNoPath[] = {0};
    // dynamic_cast gives null both for a null pointer and for an object of another class, so the
    // two cases meet in the empty path below.
    const TGlue* glue = dynamic_cast<TGlue*>(spec);
    NSTextPackage::CopyWide(path, glue != nullptr ? glue->GetPath().c_str() : kNoPath, kFileLibMaxPathUnits);
}
} // namespace

// The method has no status to return, so the refusal leaves it as an exception. The argument is
// not looked at.
void CFileLibGlue::SetDebugger(void*)
{
    WinThrow<std::logic_error>("Can't set debugger when using static lib");
}

// Gives two results from one URL: the folder comes back as a new specification, and fImpl gets the
// fileName buffer in the same call that works out the folder's path.
IDirSpec* CFileLibGlue::InterpretURL(const char* url, u16* fileName, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    if (fileName == nullptr || url == nullptr || !NSFileLibSupport::IsFileURL(url))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.InterpretURL(url, fileName)); });
}

// Shared last step of GetFileURL and GetDirURL. They have already asked IsValid and unwrapped the
// specification, so only the buffer is checked here.
TFileLibStatus CFileLibGlue::GetURL(const TUTF16String& path, char* url)
{
    if (url == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] {
        const std::string text = fImpl.GetURL(path);
        // A text exactly as long as the buffer is refused too, because its terminating zero needs
        // one more byte; a length of kFileLibURLBufferBytes - 1 just fits. The throw comes before
        // the copy, so the caller's buffer stays as it was.
        if (text.size() >= kFileLibURLBufferBytes)
            WinThrow<std::invalid_argument>("the URL does not fit its buffer");
        std::memcpy(url, text.c_str(), text.size() + 1);
    });
}

TFileLibStatus CFileLibGlue::GetFileURL(IFileSpec* file, char* url)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    if (fileSpec == nullptr)
        return kFileLibBadArgument;
    return GetURL(fileSpec->GetPath(), url);
}

TFileLibStatus CFileLibGlue::GetDirURL(IDirSpec* folder, char* url)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr)
        return kFileLibBadArgument;
    return GetURL(dirSpec->GetPath(), url);
}

TFileLibStatus CFileLibGlue::DoesFileHaveExtension(const u16* extensionList, IFileSpec* file, u32* result)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    if (fileSpec == nullptr || extensionList == nullptr)
        return kFileLibBadArgument;
    *result = kFileLibResultNotSet;
    // 1 or 0 replaces the marker only after fImpl has answered, so a throw leaves
    // kFileLibResultNotSet in the result. A call refused above does not write to it at all.
    return RunFenced([&] { *result = fImpl.DoesFileHaveExtension(extensionList, fileSpec->GetPath()) ? 1 : 0; });
}

TFileLibStatus CFileLibGlue::DoesNameHaveExtension(const u16* extensionList, const void*, const u16* name,
                                                   u32* result)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    if (name == nullptr || extensionList == nullptr)
        return kFileLibBadArgument;
    *result = kFileLibResultNotSet;
    return RunFenced([&] { *result = fImpl.DoesNameHaveExtension(extensionList, name) ? 1 : 0; });
}

IOpenReadFile* CFileLibGlue::OpenReadFile(IFileSpec* file, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    if (fileSpec == nullptr)
        return Refuse(status, kFileLibBadArgument);
    // The file is opened inside the lambda, so a failed open ends in the status like a failed
    // allocation, and the open file passes straight into the glue object that the caller receives.
    return MakeFenced<IOpenReadFile>(
        status, [&] { return std::make_unique<COpenReadFileGlue>(fImpl.OpenReadFile(fileSpec->GetPath())); });
}

// The two unnamed numbers are ignored. What sets this call apart from CreateFileUntilKept is the
// mode it passes on.
IOpenReadWriteFile* CFileLibGlue::CreateFile(IDirSpec* folder, const u16* name, u32, u32, u32* status)
{
    return CreateFileInMode(folder, name, kOpenModeCreateAlways, status);
}

IOpenReadWriteFile* CFileLibGlue::CreateFileUntilKept(IDirSpec* folder, const u16* name, u32* status)
{
    return CreateFileInMode(folder, name, kOpenModeCreateUntilKept, status);
}

// Common body of CreateFile and CreateFileUntilKept. The name has only to be present: the
// 1023-unit limit of IsChildName is not applied here.
IOpenReadWriteFile* CFileLibGlue::CreateFileInMode(IDirSpec* folder, const u16* name, u32 mode, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr || IsEmpty(name))
        return Refuse(status, kFileLibBadArgument);
    const TUTF16String& folderPath = dirSpec->GetPath();
    return MakeFenced<IOpenReadWriteFile>(status, [&] {
        return std::make_unique<COpenReadWriteFileGlue>(fImpl.CreateFile(folderPath, name, mode));
    });
}

ISafeOpenReadWriteFile* CFileLibGlue::SafeCreateFile(IDirSpec* folder, const u16* name, u32, u32, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr || IsEmpty(name))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<ISafeOpenReadWriteFile>(status, [&] {
        return std::make_unique<CSafeOpenReadWriteFileGlue>(fImpl.SafeCreateFile(dirSpec->GetPath(), name));
    });
}

TFileLibStatus CFileLibGlue::ValidateVolumePath(u16* path)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    if (!IsInOutText(path))
        return kFileLibBadArgument;
    // CopyName gets the text that fImpl has returned, so it writes only after fImpl is done. If
    // fImpl throws, nothing is copied into path.
    return RunFenced([&] { CopyName(path, fImpl.ValidateVolumePath(path)); });
}

TFileLibStatus CFileLibGlue::MakeValidFileName(u16* name)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    if (!IsInOutText(name))
        return kFileLibBadArgument;
    return RunFenced([&] { CopyName(name, fImpl.MakeValidFileName(name)); });
}

// Folder names get exactly the file-name cleaning.
TFileLibStatus CFileLibGlue::MakeValidDirName(u16* name)
{
    return MakeValidFileName(name);
}

TFileLibStatus CFileLibGlue::SplitExtension(const u16* name, u16* base, u16* extension)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    if (!IsInOutText(name) || base == nullptr || extension == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] {
        // Both parts are complete in strings of their own before either buffer is written, so base
        // or extension may be the buffer that name points to, and a throw in fImpl leaves both
        // buffers alone.
        TUTF16String baseText, extensionText;
        fImpl.SplitExtension(name, baseText, extensionText);
        CopyName(base, baseText);
        CopyName(extension, extensionText);
    });
}

IVolumes* CFileLibGlue::GetVolumes(u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    return MakeFenced<IVolumes>(status, [&] { return std::make_unique<CVolumesGlue>(fImpl.GetVolumes()); });
}

IVolumeSpec* CFileLibGlue::GetSystemVolume(u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    return MakeFenced<IVolumeSpec>(status, [&] { return NewVolume(fImpl.GetSystemVolume()); });
}

TFileLibStatus CFileLibGlue::GetVolumeInfo(IVolumeSpec* volume, SVolumeInfo* info)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CVolumeSpecGlue* volumeSpec = AsGlue<CVolumeSpecGlue>(volume);
    if (volumeSpec == nullptr)
        return kFileLibBadArgument;
    // The record is assigned after fImpl has returned, so a throw leaves the caller's content in
    // place. GetVolumeDetails, GetDirInfo and GetFileInfo keep the same rule.
    return RunFenced([&] { *info = fImpl.GetVolumeInfo(volumeSpec->GetPath()); });
}

TFileLibStatus CFileLibGlue::GetVolumeKind(IVolumeSpec* volume, u32* kind)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CVolumeSpecGlue* volumeSpec = AsGlue<CVolumeSpecGlue>(volume);
    if (volumeSpec == nullptr)
        return kFileLibBadArgument;
    *kind = kFileLibResultNotSet;
    return RunFenced([&] { *kind = fImpl.GetVolumeKind(volumeSpec->GetPath()); });
}

TFileLibStatus CFileLibGlue::GetVolumeDetails(IVolumeSpec* volume, SVolumeDetails* details)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CVolumeSpecGlue* volumeSpec = AsGlue<CVolumeSpecGlue>(volume);
    if (volumeSpec == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] { *details = fImpl.GetVolumeDetails(volumeSpec->GetPath()); });
}

IDirSpec* CFileLibGlue::GetVolumeRootDirectory(IVolumeSpec* volume, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CVolumeSpecGlue* volumeSpec = AsGlue<CVolumeSpecGlue>(volume);
    if (volumeSpec == nullptr)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.GetVolumeRootDirectory(volumeSpec->GetPath())); });
}

TFileLibStatus CFileLibGlue::GetChildInfo(IDirSpec* folder, const u16* name, SChildInfo* info)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr || !IsChildName(name))
        return kFileLibBadArgument;
    // Filled on a copy, so that a failure halfway leaves the caller's record as it was.
    SChildInfo found = *info;
    // fImpl answers in two ways: by a throw, which ends in the status, and by this flag, which
    // tells whether the child is there.
    bool exists = false;
    const TFileLibStatus status = RunFenced([&] { exists = fImpl.GetChildInfo(dirSpec->GetPath(), name, found); });
    if (status != kFileLibOK)
        return status;
    // Asked only after the status, because a throw leaves exists false: the other order would
    // report a failed lookup as a missing child.
    if (!exists)
        return kFileLibNotFound;
    *info = found;
    return kFileLibOK;
}

TFileLibStatus CFileLibGlue::GetDirInfo(IDirSpec* folder, SDirInfo* info)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] { *info = fImpl.GetDirInfo(dirSpec->GetPath()); });
}

IDirSpec* CFileLibGlue::CreateDirectory(IDirSpec* parent, const u16* name, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(parent);
    if (dirSpec == nullptr || !IsChildName(name))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.CreateDirectory(dirSpec->GetPath(), name)); });
}

TFileLibStatus CFileLibGlue::DeleteDirectory(IDirSpec* folder)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] { fImpl.DeleteDirectory(dirSpec->GetPath()); });
}

// The result is 0 before any check, so a refused call reads as "does not exist".
TFileLibStatus CFileLibGlue::DoesChildExist(IDirSpec* folder, const u16* name, u32* result,
                                            bool (CFileLibImpl::*test)(const TUTF16String&, const TUTF16String&)
                                                const)
{
    *result = 0;
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr || !IsChildName(name))
        return kFileLibBadArgument;
    // Calls the member function that one of the two public methods below chose. A throw leaves the
    // 0 set at the start, so only an OK status makes a 0 a real answer.
    return RunFenced([&] { *result = (fImpl.*test)(dirSpec->GetPath(), name) ? 1 : 0; });
}

TFileLibStatus CFileLibGlue::DoesChildFileExist(IDirSpec* folder, const u16* name, u32* result)
{
    return DoesChildExist(folder, name, result, &CFileLibImpl::DoesChildFileExist);
}

TFileLibStatus CFileLibGlue::DoesChildDirectoryExist(IDirSpec* folder, const u16* name, u32* result)
{
    return DoesChildExist(folder, name, result, &CFileLibImpl::DoesChildDirectoryExist);
}

IFileSpec* CFileLibGlue::GetChildFile(IDirSpec* folder, const u16* name, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr || !IsChildName(name))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IFileSpec>(status, [&] {
        TUTF16String file;
        // A missing file is thrown inside the fence, so the failure is already in the status, and
        // this method needs no check after MakeFenced such as GetParentDirectory has.
        // GetChildDirectory follows the same pattern.
        if (!fImpl.GetChildFile(dirSpec->GetPath(), name, file))
            WinThrow<NSQuorral::XNotFound>("fImpl.GetChildFile child file does not exist");
        return NewFile(file);
    });
}

IDirSpec* CFileLibGlue::GetChildDirectory(IDirSpec* folder, const u16* name, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr || !IsChildName(name))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] {
        TUTF16String child;
        if (!fImpl.GetChildDirectory(dirSpec->GetPath(), name, child))
            WinThrow<NSQuorral::XNotFound>("fImpl.GetChildDirectory child directory does not exist");
        return NewDir(child);
    });
}

IDirSpec* CFileLibGlue::GetParentDirectory(IDirSpec* folder, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr)
        return Refuse(status, kFileLibBadArgument);
    // The return type is spelled out because the lambda returns nullptr in one place and a pointer
    // object in the other, from which no common type can be deduced.
    IDirSpec* parent = MakeFenced<IDirSpec>(status, [&]() -> std::unique_ptr<IDirSpec> {
        TUTF16String path;
        // Returning null is no failure to MakeFenced: the status is then kFileLibOK, and the test
        // after the call turns this pair into kFileLibNotFound. A real failure keeps its own
        // status.
        if (!fImpl.GetParentDirectory(dirSpec->GetPath(), path))
            return nullptr;
        return NewDir(path);
    });
    // A volume root has no parent.
    if (parent == nullptr && *status == kFileLibOK)
        *status = kFileLibNotFound;
    return parent;
}

IDirScanner* CFileLibGlue::CreateDirScanner(IDirSpec* folder, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirScanner>(status, [&] {
        // The scanner is made straight from the folder's path, without fImpl, and its ownership
        // passes to the glue object that the caller receives.
        return std::make_unique<CDirScannerGlue>(std::make_unique<CDirScannerImpl>(dirSpec->GetPath()));
    });
}

TFileLibStatus CFileLibGlue::ReplaceFile(IFileSpec* first, IFileSpec* second)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CFileSpecGlue* firstSpec = AsGlue<CFileSpecGlue>(first);
    // second is unwrapped only if first was accepted, so a null secondSpec stands for a bad
    // argument in either place and the one test below covers both.
    const CFileSpecGlue* secondSpec = firstSpec != nullptr ? AsGlue<CFileSpecGlue>(second) : nullptr;
    if (secondSpec == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] { fImpl.ReplaceFile(firstSpec->GetPath(), secondSpec->GetPath()); });
}

TFileLibStatus CFileLibGlue::DeleteFile(IFileSpec* file)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    if (fileSpec == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] { fImpl.DeleteFile(fileSpec->GetPath()); });
}

TFileLibStatus CFileLibGlue::GetFileInfo(IFileSpec* file, SFileInfo* info)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    if (fileSpec == nullptr)
        return kFileLibBadArgument;
    return RunFenced([&] { *info = fImpl.GetFileInfo(fileSpec->GetPath()); });
}

TFileLibStatus CFileLibGlue::SetFileInfo(IFileSpec* file, const SFileInfo* info)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    // isHidden may be 0 or 1; a 2 is refused before the file is touched. The null test has to come
    // before it, because this one reads through info.
    if (fileSpec == nullptr || info == nullptr || info->isHidden > 1)
        return kFileLibBadArgument;
    return RunFenced([&] { fImpl.SetFileInfo(fileSpec->GetPath(), *info); });
}

IDirSpec* CFileLibGlue::GetFileParentDirectory(IFileSpec* file, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    if (fileSpec == nullptr)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.GetFileParentDirectory(fileSpec->GetPath())); });
}

// Answers through one of three pointers, and the caller learns the kind of target from which one
// is not null. All three are cleared before the work, so after a throw none of them holds an old
// value.
TFileLibStatus CFileLibGlue::ResolvePossibleAlias(IFileSpec* file, IVolumeSpec** volume, IDirSpec** folder,
                                                  IFileSpec** target)
{
    if (IsValid() == 0)
        return kFileLibInvalidObject;
    const CFileSpecGlue* fileSpec = AsGlue<CFileSpecGlue>(file);
    if (fileSpec == nullptr || volume == nullptr || folder == nullptr || target == nullptr)
        return kFileLibBadArgument;
    *volume = nullptr;
    *folder = nullptr;
    *target = nullptr;
    return RunFenced([&] {
        TUTF16String path;
        // The call fills path and returns the kind that decides which class wraps it. In each case
        // release then gives the object up, so nothing here destroys it and it passes to the
        // caller.
        switch (fImpl.ResolvePossibleAlias(fileSpec->GetPath(), path))
        {
        case EAliasTarget::kVolume:
            *volume = NewVolume(path).release();
            break;
        case EAliasTarget::kDirectory:
            *folder = NewDir(path).release();
            break;
        case EAliasTarget::kFile:
            *target = NewFile(path).release();
            break;
        }
    });
}

// This method and the three after it have no input to check: only IsValid can refuse them early,
// and the path comes wholly from fImpl.
IDirSpec* CFileLibGlue::GetTempDirectory(u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.GetTempDirectory()); });
}

IDirSpec* CFileLibGlue::GetDesktopDirectory(u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.GetDesktopDirectory()); });
}

IDirSpec* CFileLibGlue::GetDocumentsDirectory(u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.GetDocumentsDirectory()); });
}

IDirSpec* CFileLibGlue::GetUserProfileDirectory(u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.GetUserProfileDirectory()); });
}

// Common body of the per-user and the shared variant; the flag chooses between them. Null texts
// are refused, but an empty company or product goes on to fImpl.
IDirSpec* CFileLibGlue::GetAppDataDirectory(const u16* company, const u16* product, bool common, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    if (company == nullptr || product == nullptr)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] {
        return NewDir(common ? fImpl.GetCommonAppDataDirectory(company, product)
                             : fImpl.GetUserAppDataDirectory(company, product));
    });
}

IDirSpec* CFileLibGlue::GetUserAppDataDirectory(const u16* company, const u16* product, u32* status)
{
    return GetAppDataDirectory(company, product, false, status);
}

IDirSpec* CFileLibGlue::GetCommonAppDataDirectory(const u16* company, const u16* product, u32* status)
{
    return GetAppDataDirectory(company, product, true, status);
}

IDirSpec* CFileLibGlue::GetApplicationDirectory(u16* fileName, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    if (fileName == nullptr)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.GetApplicationDirectory(fileName)); });
}

// Does no work and answers kFileLibNotSet, so a caller that compares with kFileLibOK does not take
// the call for done.
TFileLibStatus CFileLibGlue::ReservedStatus(void*)
{
    return kFileLibNotSet;
}

void* CFileLibGlue::ReservedPointer(void*)
{
    return nullptr;
}

IVolumeSpec* CFileLibGlue::GetVolumeOfRootDirectory(IDirSpec* root, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(root);
    if (dirSpec == nullptr)
        return Refuse(status, kFileLibBadArgument);
    IVolumeSpec* volume = MakeFenced<IVolumeSpec>(status, [&]() -> std::unique_ptr<IVolumeSpec> {
        TUTF16String path;
        // As in GetParentDirectory, null with kFileLibOK means that fImpl found no volume, while a
        // throw keeps its own status through the test below.
        if (!fImpl.GetVolumeOfRootDirectory(dirSpec->GetPath(), path))
            return nullptr;
        return NewVolume(path);
    });
    // A root that is no valid volume path.
    if (volume == nullptr && *status == kFileLibOK)
        *status = kFileLibNotFound;
    return volume;
}

IOpenReadWriteFile* CFileLibGlue::CreateTemporaryFile(IDirSpec* folder, u32, u32, const u16* extension,
                                                      IFileSpec** file, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(folder);
    if (dirSpec == nullptr || extension == nullptr || file == nullptr)
        return Refuse(status, kFileLibBadArgument);
    // Lives outside the lambda to carry the second result out of it. As an owning pointer it also
    // destroys the specification if the call gives no open file.
    std::unique_ptr<IFileSpec> fileSpec;
    IOpenReadWriteFile* open = MakeFenced<IOpenReadWriteFile>(status, [&] {
        TUTF16String path;
        // The file is made first because this call also fills path, from which the specification
        // is built. If NewFile throws, made is destroyed on the way out.
        auto made = std::make_unique<COpenReadWriteFileGlue>(fImpl.CreateTemporaryFile(dirSpec->GetPath(), extension, path));
        fileSpec = NewFile(path);
        return made;
    });
    *file = open != nullptr ? fileSpec.release() : nullptr;
    return open;
}

IDirSpec* CFileLibGlue::CreateTemporaryDirectory(IDirSpec* parent, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CDirSpecGlue* dirSpec = AsGlue<CDirSpecGlue>(parent);
    if (dirSpec == nullptr)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.CreateTemporaryDirectory(dirSpec->GetPath())); });
}

IVolumeSpec* CFileLibGlue::CreateVolumeSpec(const u16* path, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    if (IsEmpty(path))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IVolumeSpec>(status, [&] { return NewVolume(CFileLibImpl::MakeVolumePath(path)); });
}

// Has no status to report through, so a wrong object shows only as an empty path. GetDirPath and
// GetFilePath work the same way.
void CFileLibGlue::GetVolumePath(IVolumeSpec* volume, u16* path)
{
    CopyPathOf<CVolumeSpecGlue>(volume, path);
}

IDirSpec* CFileLibGlue::CreateDirSpec(const u16* path, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    // A path of exactly kFileLibMaxPathUnits units is accepted and one unit more is refused.
    // IsEmpty must run first, as Length cannot take null.
    if (IsEmpty(path) || Length(path) > kFileLibMaxPathUnits)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(fImpl.WinExtensions_CreateDirSpec(path)); });
}

IDirSpec* CFileLibGlue::CreateDirSpecOfLongPath(const u16* path, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    if (IsEmpty(path) || Length(path) > kFileLibMaxPathUnits)
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IDirSpec>(status, [&] { return NewDir(CFileLibImpl::MakeDirPathOfLongPath(path)); });
}

void CFileLibGlue::GetDirPath(IDirSpec* folder, u16* path)
{
    CopyPathOf<CDirSpecGlue>(folder, path);
}

// The three public makers of file specifications check nothing themselves; they choose the path
// function and leave the rest to MakeFileSpec.
IFileSpec* CFileLibGlue::CreateFileSpec(const u16* path, u32* status)
{
    return MakeFileSpec(path, status, &CFileLibImpl::MakeFilePath);
}

IFileSpec* CFileLibGlue::CreateFileSpecInLongFolder(const u16* path, u32* status)
{
    return MakeFileSpec(path, status, &CFileLibImpl::MakeFilePathInLongFolder);
}

IFileSpec* CFileLibGlue::CreateFileSpecOfLongPath(const u16* path, u32* status)
{
    return MakeFileSpec(path, status, &CFileLibImpl::MakeFilePathOfLongPath);
}

// makePath is a plain function pointer, not a member pointer as in DoesChildExist, so a member
// function passed here must be static. It runs inside the fence, so a path it rejects by a throw
// ends in the status.
IFileSpec* CFileLibGlue::MakeFileSpec(const u16* path, u32* status, TUTF16String (*makePath)(const TUTF16String&))
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    if (IsEmpty(path))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IFileSpec>(status, [&] { return NewFile(makePath(path)); });
}

void CFileLibGlue::GetFilePath(IFileSpec* file, u16* path)
{
    CopyPathOf<CFileSpecGlue>(file, path);
}

IFileSpec* CFileLibGlue::CreateAlias(IFileSpec* source, IDirSpec* folder, const u16* name, u32* status)
{
    if (IsValid() == 0)
        return Refuse(status, kFileLibInvalidObject);
    const CFileSpecGlue* sourceSpec = AsGlue<CFileSpecGlue>(source);
    // As in ReplaceFile, the second unwrapping depends on the first, so a null dirSpec covers a
    // bad source as well as a bad folder.
    const CDirSpecGlue* dirSpec = sourceSpec != nullptr ? AsGlue<CDirSpecGlue>(folder) : nullptr;
    if (dirSpec == nullptr || IsEmpty(name))
        return Refuse(status, kFileLibBadArgument);
    return MakeFenced<IFileSpec>(
        status, [&] { return NewFile(fImpl.CreateAlias(sourceSpec->GetPath(), dirSpec->GetPath(), name)); });
}
} // namespace NSFileLibInternals

// Makes the library object, and is the default factory of GetFileLib. A failure shows as a null
// result and a status, which GetFileLib turns into XOpen; the status pointer must not be null, as
// it is written before anything else.
NSFileLib::IFileLib* FileLib_Create(const char* interfaceName, u32* status)
{
    using namespace NSFileLib;
    *status = kFileLibNotSet;
    // A second net around MakeFenced: whatever still gets out of it becomes kFileLibUnknownError
    // with a null result.
    try
    {
        // The name must match to the letter: "IFileLib" is accepted, "ifilelib" gives
        // kFileLibUnsupported. Null is tested first because strcmp cannot take it.
        if (interfaceName == nullptr || std::strcmp(interfaceName, "IFileLib") != 0)
        {
            *status = kFileLibUnsupported;
            return nullptr;
        }
        return NSFileLibInternals::MakeFenced<IFileLib>(
            status, [] { return std::make_unique<NSFileLibInternals::CFileLibGlue>(); });
    }
    catch (...)
    {
        *status = kFileLibUnknownError;
        return nullptr;
    }
}
