/*
 * Takes calls made through two interfaces, with raw UTF-16 buffers, specification objects and
 * status values, and turns them into work for one CFileLibImpl, which deals in path strings and
 * reports failure by throwing. The extensions interface is served by the same object, so both
 * sides share that single backend and the COM initialisation it holds. The private helpers take as
 * arguments what varies between related operations, such as a path maker, an existence test or an
 * open mode. The backend is the sole data member and keeps no results, so one call leaves nothing
 * here for the next.
 */
#pragma once
// The library object: the one implementation of IFileLib and IFileLibWinExtensions. Every
// operation checks the library object, then its interface arguments (which must be objects of
// this library), then its plain arguments, writes its presets, and hands the work to the
// backend inside the exception fence.
#include "filelib/FileLib.h"
#include "filelib/FileLibImpl.h"

namespace NSFileLibInternals
{
// The backend member cannot be copied, so neither can this object. It has to be destroyed on the
// thread that constructed it, because the backend's constructor and destructor call CoInitialize
// and CoUninitialize, which COM balances per thread.
class CFileLibGlue : public NSFileLib::IFileLib, public NSFileLib::IFileLibWinExtensions
{
public:
    // Construction can throw: the backend's constructor raises an exception when CoInitialize
    // fails, for example on a thread that already joined the multithreaded apartment.
    CFileLibGlue() = default;

    // IFileLib
    u32 IsValid() override { return 1; }
    void SetDebugger(void* debugger) override;
    // The backend empties fileName first and fills it only when the URL's path does not end in a
    // backslash, so the URL of a folder gives an empty name. Just the folder is checked for
    // existence; the named file may be missing.
    NSFileLib::IDirSpec* InterpretURL(const char* url, u16* fileName, u32* status) override;
    NSFileLib::TFileLibStatus GetFileURL(NSFileLib::IFileSpec* file, char* url) override;
    NSFileLib::TFileLibStatus GetDirURL(NSFileLib::IDirSpec* folder, char* url) override;
    NSFileLib::TFileLibStatus DoesFileHaveExtension(const u16* extensionList, NSFileLib::IFileSpec* file,
                                                    u32* result) override;
    NSFileLib::TFileLibStatus DoesNameHaveExtension(const u16* extensionList, const void* ignored, const u16* name,
                                                    u32* result) override;
    NSFileLib::IOpenReadFile* OpenReadFile(NSFileLib::IFileSpec* file, u32* status) override;
    // The backend's CreateFile takes a folder, a name and a mode, so creator and fileType have no
    // parameter there to travel in. The same holds for SafeCreateFile.
    NSFileLib::IOpenReadWriteFile* CreateFile(NSFileLib::IDirSpec* folder, const u16* name, u32 creator,
                                              u32 fileType, u32* status) override;
    NSFileLib::IOpenReadWriteFile* CreateFileUntilKept(NSFileLib::IDirSpec* folder, const u16* name,
                                                       u32* status) override;
    NSFileLib::ISafeOpenReadWriteFile* SafeCreateFile(NSFileLib::IDirSpec* folder, const u16* name, u32 creator,
                                                      u32 fileType, u32* status) override;
    // The backend answers with the path completed by a final backslash, so "D:" becomes "D:\", one
    // unit longer. It checks the form of the path, not whether the volume exists.
    NSFileLib::TFileLibStatus ValidateVolumePath(u16* path) override;
    NSFileLib::TFileLibStatus MakeValidFileName(u16* name) override;
    NSFileLib::TFileLibStatus MakeValidDirName(u16* name) override;
    NSFileLib::TFileLibStatus SplitExtension(const u16* name, u16* base, u16* extension) override;
    NSFileLib::IVolumes* GetVolumes(u32* status) override;
    NSFileLib::IVolumeSpec* GetSystemVolume(u32* status) override;
    NSFileLib::TFileLibStatus GetVolumeInfo(NSFileLib::IVolumeSpec* volume, NSFileLib::SVolumeInfo* info) override;
    NSFileLib::TFileLibStatus GetVolumeKind(NSFileLib::IVolumeSpec* volume, u32* kind) override;
    NSFileLib::TFileLibStatus GetVolumeDetails(NSFileLib::IVolumeSpec* volume,
                                               NSFileLib::SVolumeDetails* details) override;
    NSFileLib::IDirSpec* GetVolumeRootDirectory(NSFileLib::IVolumeSpec* volume, u32* status) override;
    NSFileLib::TFileLibStatus GetChildInfo(NSFileLib::IDirSpec* folder, const u16* name,
                                           NSFileLib::SChildInfo* info) override;
    NSFileLib::TFileLibStatus GetDirInfo(NSFileLib::IDirSpec* folder, NSFileLib::SDirInfo* info) override;
    NSFileLib::IDirSpec* CreateDirectory(NSFileLib::IDirSpec* parent, const u16* name, u32* status) override;
    NSFileLib::TFileLibStatus DeleteDirectory(NSFileLib::IDirSpec* folder) override;
    NSFileLib::TFileLibStatus DoesChildFileExist(NSFileLib::IDirSpec* folder, const u16* name, u32* result) override;
    NSFileLib::TFileLibStatus DoesChildDirectoryExist(NSFileLib::IDirSpec* folder, const u16* name,
                                                      u32* result) override;
    NSFileLib::IFileSpec* GetChildFile(NSFileLib::IDirSpec* folder, const u16* name, u32* status) override;
    NSFileLib::IDirSpec* GetChildDirectory(NSFileLib::IDirSpec* folder, const u16* name, u32* status) override;
    NSFileLib::IDirSpec* GetParentDirectory(NSFileLib::IDirSpec* folder, u32* status) override;
    NSFileLib::IDirScanner* CreateDirScanner(NSFileLib::IDirSpec* folder, u32* status) override;
    NSFileLib::TFileLibStatus ReplaceFile(NSFileLib::IFileSpec* first, NSFileLib::IFileSpec* second) override;
    NSFileLib::TFileLibStatus DeleteFile(NSFileLib::IFileSpec* file) override;
    NSFileLib::TFileLibStatus GetFileInfo(NSFileLib::IFileSpec* file, NSFileLib::SFileInfo* info) override;
    NSFileLib::TFileLibStatus SetFileInfo(NSFileLib::IFileSpec* file, const NSFileLib::SFileInfo* info) override;
    NSFileLib::IDirSpec* GetFileParentDirectory(NSFileLib::IFileSpec* file, u32* status) override;
    // The backend finds one target and says through EAliasTarget whether it is a volume, a folder
    // or a file; that answer decides which of the three outputs receives it.
    NSFileLib::TFileLibStatus ResolvePossibleAlias(NSFileLib::IFileSpec* file, NSFileLib::IVolumeSpec** volume,
                                                   NSFileLib::IDirSpec** folder,
                                                   NSFileLib::IFileSpec** target) override;
    NSFileLib::IDirSpec* GetTempDirectory(u32* status) override;
    NSFileLib::IDirSpec* GetDesktopDirectory(u32* status) override;
    NSFileLib::IDirSpec* GetDocumentsDirectory(u32* status) override;
    NSFileLib::IDirSpec* GetUserProfileDirectory(u32* status) override;
    NSFileLib::IDirSpec* GetUserAppDataDirectory(const u16* company, const u16* product, u32* status) override;
    NSFileLib::IDirSpec* GetCommonAppDataDirectory(const u16* company, const u16* product, u32* status) override;
    NSFileLib::IDirSpec* GetApplicationDirectory(u16* fileName, u32* status) override;
    NSFileLib::TFileLibStatus ReservedStatus(void* unused) override;
    void* ReservedPointer(void* unused) override;
    // No separate extensions object exists: the pointer is another view of this one and stays
    // valid just as long.
    NSFileLib::IFileLibWinExtensions* GetWinExtensions() override { return this; }
    NSFileLib::IVolumeSpec* GetVolumeOfRootDirectory(NSFileLib::IDirSpec* root, u32* status) override;
    NSFileLib::IOpenReadWriteFile* CreateTemporaryFile(NSFileLib::IDirSpec* folder, u32 creator, u32 fileType,
                                                       const u16* extension, NSFileLib::IFileSpec** file,
                                                       u32* status) override;
    NSFileLib::IDirSpec* CreateTemporaryDirectory(NSFileLib::IDirSpec* parent, u32* status) override;

    // IFileLibWinExtensions
    NSFileLib::IVolumeSpec* CreateVolumeSpec(const u16* path, u32* status) override;
    void GetVolumePath(NSFileLib::IVolumeSpec* volume, u16* path) override;
    // The backend's WinExtensions_CreateDirSpec insists on an existing directory, which its plain
    // folder path maker does not.
    NSFileLib::IDirSpec* CreateDirSpec(const u16* path, u32* status) override;
    void GetDirPath(NSFileLib::IDirSpec* folder, u16* path) override;
    NSFileLib::IDirSpec* CreateDirSpecOfLongPath(const u16* path, u32* status) override;
    NSFileLib::IFileSpec* CreateFileSpec(const u16* path, u32* status) override;
    NSFileLib::IFileSpec* CreateFileSpecInLongFolder(const u16* path, u32* status) override;
    NSFileLib::IFileSpec* CreateFileSpecOfLongPath(const u16* path, u32* status) override;
    void GetFilePath(NSFileLib::IFileSpec* file, u16* path) override;
    NSFileLib::IFileSpec* CreateAlias(NSFileLib::IFileSpec* source, NSFileLib::IDirSpec* folder, const u16* name,
                                      u32* status) override;

private:
    // A file specification of the path made by one of the implementation's file path makers.
    NSFileLib::IFileSpec* MakeFileSpec(const u16* path, u32* status, TUTF16String (*makePath)(const TUTF16String&));
    // One helper can serve files and folders because the backend's GetURL needs only the path
    // text. The final backslash of a folder path matters, as InterpretURL uses it to tell a folder
    // from a file.
    NSFileLib::TFileLibStatus GetURL(const TUTF16String& path, char* url);
    // test points to a const backend member that takes folder and name and returns bool.
    // DoesChildFileExist and DoesChildDirectoryExist both have that shape; a member that also
    // hands back a path, such as GetChildFile, does not fit.
    NSFileLib::TFileLibStatus DoesChildExist(NSFileLib::IDirSpec* folder, const u16* name, u32* result,
                                             bool (CFileLibImpl::*test)(const TUTF16String&, const TUTF16String&)
                                                 const);
    NSFileLib::IDirSpec* GetAppDataDirectory(const u16* company, const u16* product, bool common, u32* status);
    // mode: one of OpenFileImpl.h's creating modes.
    NSFileLib::IOpenReadWriteFile* CreateFileInMode(NSFileLib::IDirSpec* folder, const u16* name, u32 mode,
                                                    u32* status);

    CFileLibImpl fImpl;
};
} // namespace NSFileLibInternals
