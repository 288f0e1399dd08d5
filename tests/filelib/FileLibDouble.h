/*
 * Lets code that reaches the file library through the global gFileLib run against chosen answers.
 * A test derives from the library class, overrides the few operations it needs and installs an
 * instance through the scope. The specs it hands out report their creation and destruction to a
 * counter the test supplies, which is how leaks are found. Nothing here owns the installed library
 * or the counter, so the library must outlive the scope and the counter must outlive the specs.
 */
#pragma once
// A file-library double for the support layer's tests: every operation answers "unsupported"
// and no object until a test overrides it. CFileLibDoubleScope puts a double in place of the
// process's library for the time of a test and puts the library back afterwards.
#include "filelib/FileLib.h"
#include "filelib/FileLibAccess.h"

namespace NSFileLibTests
{
using namespace NSFileLib;

// Implements the interface's operations so that a derived double need override only what its test
// exercises. An unexpected call then shows up as a failing status, not as a crash in the double.
class CFileLibDouble : public IFileLib
{
public:
    u32 IsValid() override { return 1; }
    void SetDebugger(void*) override {}
    IDirSpec* InterpretURL(const char*, u16*, u32* status) override { return Fail(status); }
    TFileLibStatus GetFileURL(IFileSpec*, char*) override { return kFileLibUnsupported; }
    TFileLibStatus GetDirURL(IDirSpec*, char*) override { return kFileLibUnsupported; }
    // The result is not written, here and in the other operations that answer a bare status, so
    // callers must check the status before they read any output.
    TFileLibStatus DoesFileHaveExtension(const u16*, IFileSpec*, u32*) override
    {
        return kFileLibUnsupported;
    }
    TFileLibStatus DoesNameHaveExtension(const u16*, const void*, const u16*, u32*) override
    {
        return kFileLibUnsupported;
    }
    IOpenReadFile* OpenReadFile(IFileSpec*, u32* status) override { return Fail(status); }
    IOpenReadWriteFile* CreateFile(IDirSpec*, const u16*, u32, u32, u32* status) override
    {
        return Fail(status);
    }
    IOpenReadWriteFile* CreateFileUntilKept(IDirSpec*, const u16*, u32* status) override
    {
        return Fail(status);
    }
    ISafeOpenReadWriteFile* SafeCreateFile(IDirSpec*, const u16*, u32, u32, u32* status) override
    {
        return Fail(status);
    }
    // The caller's text is edited in place by this kind of call; here it stays as it was.
    TFileLibStatus ValidateVolumePath(u16*) override { return kFileLibUnsupported; }
    TFileLibStatus MakeValidFileName(u16*) override { return kFileLibUnsupported; }
    TFileLibStatus MakeValidDirName(u16*) override { return kFileLibUnsupported; }
    TFileLibStatus SplitExtension(const u16*, u16*, u16*) override { return kFileLibUnsupported; }
    IVolumes* GetVolumes(u32* status) override { return Fail(status); }
    IVolumeSpec* GetSystemVolume(u32* status) override { return Fail(status); }
    TFileLibStatus GetVolumeInfo(IVolumeSpec*, SVolumeInfo*) override { return kFileLibUnsupported; }
    TFileLibStatus GetVolumeKind(IVolumeSpec*, u32*) override { return kFileLibUnsupported; }
    TFileLibStatus GetVolumeDetails(IVolumeSpec*, SVolumeDetails*) override { return kFileLibUnsupported; }
    IDirSpec* GetVolumeRootDirectory(IVolumeSpec*, u32* status) override { return Fail(status); }
    TFileLibStatus GetChildInfo(IDirSpec*, const u16*, SChildInfo*) override { return kFileLibUnsupported; }
    TFileLibStatus GetDirInfo(IDirSpec*, SDirInfo*) override { return kFileLibUnsupported; }
    IDirSpec* CreateDirectory(IDirSpec*, const u16*, u32* status) override { return Fail(status); }
    TFileLibStatus DeleteDirectory(IDirSpec*) override { return kFileLibUnsupported; }
    TFileLibStatus DoesChildFileExist(IDirSpec*, const u16*, u32*) override { return kFileLibUnsupported; }
    TFileLibStatus DoesChildDirectoryExist(IDirSpec*, const u16*, u32*) override
    {
        return kFileLibUnsupported;
    }
    IFileSpec* GetChildFile(IDirSpec*, const u16*, u32* status) override { return Fail(status); }
    IDirSpec* GetChildDirectory(IDirSpec*, const u16*, u32* status) override { return Fail(status); }
    IDirSpec* GetParentDirectory(IDirSpec*, u32* status) override { return Fail(status); }
    IDirScanner* CreateDirScanner(IDirSpec*, u32* status) override { return Fail(status); }
    TFileLibStatus ReplaceFile(IFileSpec*, IFileSpec*) override { return kFileLibUnsupported; }
    TFileLibStatus DeleteFile(IFileSpec*) override { return kFileLibUnsupported; }
    TFileLibStatus GetFileInfo(IFileSpec*, SFileInfo*) override { return kFileLibUnsupported; }
    TFileLibStatus SetFileInfo(IFileSpec*, const SFileInfo*) override { return kFileLibUnsupported; }
    IDirSpec* GetFileParentDirectory(IFileSpec*, u32* status) override { return Fail(status); }
    // The three output pointers are not set to null, so a caller that has not initialised them
    // must not touch them after this failure.
    TFileLibStatus ResolvePossibleAlias(IFileSpec*, IVolumeSpec**, IDirSpec**, IFileSpec**) override
    {
        return kFileLibUnsupported;
    }
    IDirSpec* GetTempDirectory(u32* status) override { return Fail(status); }
    IDirSpec* GetDesktopDirectory(u32* status) override { return Fail(status); }
    IDirSpec* GetDocumentsDirectory(u32* status) override { return Fail(status); }
    IDirSpec* GetUserProfileDirectory(u32* status) override { return Fail(status); }
    IDirSpec* GetUserAppDataDirectory(const u16*, const u16*, u32* status) override { return Fail(status); }
    IDirSpec* GetCommonAppDataDirectory(const u16*, const u16*, u32* status) override { return Fail(status); }
    IDirSpec* GetApplicationDirectory(u16*, u32* status) override { return Fail(status); }
    TFileLibStatus ReservedStatus(void*) override { return kFileLibUnsupported; }
    void* ReservedPointer(void*) override { return nullptr; }
    // Null comes with no status to explain it, so a test of code that uses the Windows extensions
    // must override this.
    IFileLibWinExtensions* GetWinExtensions() override { return nullptr; }
    IVolumeSpec* GetVolumeOfRootDirectory(IDirSpec*, u32* status) override { return Fail(status); }
    // On failure the extra file spec output is left unwritten too.
    IOpenReadWriteFile* CreateTemporaryFile(IDirSpec*, u32, u32, const u16*, IFileSpec**,
                                            u32* status) override
    {
        return Fail(status);
    }
    IDirSpec* CreateTemporaryDirectory(IDirSpec*, u32* status) override { return Fail(status); }

protected:
    // Returning nullptr_t lets one helper serve the operations that answer an object, since it
    // converts to any interface pointer. The status pointer is written unconditionally and must
    // not be null.
    static std::nullptr_t Fail(u32* status)
    {
        *status = kFileLibUnsupported;
        return nullptr;
    }
};

// Specifications that count their own lifetimes; files and folders are all named "x".
template <class TSpec> class CSpecDouble : public TSpec
{
public:
    // Without a counter the spec is simply not counted, which suits doubles that live on a test's
    // stack.
    explicit CSpecDouble(int* alive = nullptr) : fAlive(alive)
    {
        if (fAlive)
            ++*fAlive;
    }
    ~CSpecDouble() override
    {
        if (fAlive)
            --*fAlive;
    }
    // The clone shares the counter, so it counts as one more living object, and the caller owns
    // it. It is a plain CSpecDouble even when called on a derived class, so overrides such as a
    // failing GetName are not carried over.
    TSpec* Clone(u32* status) override
    {
        *status = kFileLibOK;
        return new CSpecDouble(fAlive);
    }
    // Equality is identity: a spec equals itself but not its own clone.
    TFileLibStatus IsEqual(TSpec* other, u32* result) override
    {
        *result = other == this;
        return kFileLibOK;
    }
    u32 IsValid() override { return 1; }
    // Overrides the slot of files and folders; volumes have none.
    TFileLibStatus GetName(u16* name)
    {
        // Writes two units, the letter and its terminator, so the caller's buffer needs room for
        // both.
        name[0] = u'x';
        name[1] = 0;
        return kFileLibOK;
    }

private:
    // Borrowed, and may be null; it is written again in the destructor, so it must still be valid
    // then.
    int* fAlive;
};

using CVolumeSpecDouble = CSpecDouble<IVolumeSpec>;
using CDirSpecDouble = CSpecDouble<IDirSpec>;
using CFileSpecDouble = CSpecDouble<IFileSpec>;

// Scopes may be nested, as long as they end in the reverse order of their creation; locals and
// members do so by themselves.
class CFileLibDoubleScope
{
public:
    // The library may be null, which makes the next GetFileLib call go to the factory.
    explicit CFileLibDoubleScope(IFileLib* library) : fSaved(NSFileLibSupport::gFileLib)
    {
        NSFileLibSupport::gFileLib = library;
    }
    // Overwrites the global without deleting what it holds, so a library created during the scope
    // must be freed by the test beforehand.
    ~CFileLibDoubleScope() { NSFileLibSupport::gFileLib = fSaved; }
    // A copy would restore the saved pointer a second time, possibly over a library installed
    // since.
    CFileLibDoubleScope(const CFileLibDoubleScope&) = delete;
    CFileLibDoubleScope& operator=(const CFileLibDoubleScope&) = delete;

private:
    // Kept only to be put back; the scope does not delete it.
    IFileLib* fSaved;
};
} // namespace NSFileLibTests
