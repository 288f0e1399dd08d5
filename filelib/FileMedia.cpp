/*
 * Lets code that works on media read and write files of the file library. CMediaBridge forwards to
 * a borrowed reader and writer; the safe and the temporary file each own an open library file and
 * put a bridge over it, while COpenFile forwards by itself through the same helpers. Those helpers
 * throw a plain std::exception for a null pointer and translate the library's status otherwise.
 * Borrowed pointers are dropped before the file that lends them is closed.
 */
#include "filelib/FileMedia.h"

#include "base/FileLibStatus.h"
#include "base/Quorral.h"
#include "base/Win32Calls.h"
#include "filelib/FileLibAccess.h"
#include "filelib/RobustFileSpec.h"

using namespace NSFileLib;
using namespace NSQuorral;

namespace NSFileLibSupport
{
namespace
{
void ReadThrough(IByteReader* reader, i64 offset, i64 size, void* destination)
{
    if (reader == nullptr)
        NSQuorral::Throw(std::exception());
    ThrowIfFileLibError(reader->Read(offset, size, static_cast<u8*>(destination)));
}

// A null writer is the normal state of a COpenFile opened for reading, and this test is what turns
// a write to it into an exception.
void WriteThrough(IByteWriter* writer, i64 offset, i64 size, const void* source)
{
    if (writer == nullptr)
        NSQuorral::Throw(std::exception());
    ThrowIfFileLibError(writer->Write(offset, size, static_cast<const u8*>(source)));
}

// Accepts whatever has a GetSize with a u64 output, here an open read file or a byte writer.
template <class TSized> i64 SizeThrough(TSized* sized)
{
    if (sized == nullptr)
        NSQuorral::Throw(std::exception());
    u64 size = 0;
    ThrowIfFileLibError(sized->GetSize(&size));
    return i64(size);
}

// Together these bound the waiting in COpenTemporaryFile::Close: 40 pauses of 50 ms make 2
// seconds, with up to 41 delete attempts, because the last pause is followed by one more.
constexpr u32 kDeleteRetries = 40;
constexpr DWORD kDeleteRetryPauseMs = 50;
} // namespace

CMediaBridge::CMediaBridge(IByteReader* reader, IByteWriter* writer) : fReader(reader), fWriter(writer) {}

void CMediaBridge::Read(i64 offset, i64 size, void* destination) const
{
    ReadThrough(fReader, offset, size, destination);
}

void CMediaBridge::Write(i64 offset, i64 size, const void* source)
{
    WriteThrough(fWriter, offset, size, source);
}

// The size is asked of the writer, so a bridge without one throws here even though it can read.
i64 CMediaBridge::GetSize() const
{
    return SizeThrough(fWriter);
}

COpenFile::COpenFile(IDirSpec* folder, const TUTF16String& name, u32 creator, u32 fileType, ELife life)
{
    u32 status = kFileLibNotSet;
    // CreateFileUntilKept takes no creator or type, so both are ignored for kDeletedUnlessKept.
    // The result is owned before the status is tested, so an object returned with a failure is
    // released.
    fReadWriteFile.reset(life == ELife::kDeletedUnlessKept
                             ? GetFileLib()->CreateFileUntilKept(folder, name.c_str(), &status)
                             : GetFileLib()->CreateFile(folder, name.c_str(), creator, fileType, &status));
    ThrowIfFileLibError(status);
    fReader = fReadWriteFile->GetByteReader();
    fWriter = fReadWriteFile->GetByteWriter();
}

// Leaves fWriter null, which makes the file read-only and is why GetSize has to ask fReadFile in
// this case.
COpenFile::COpenFile(IFileSpec* file)
{
    u32 status = kFileLibNotSet;
    fReadFile.reset(GetFileLib()->OpenReadFile(file, &status));
    ThrowIfFileLibError(status);
    fReader = fReadFile->GetByteReader();
}

COpenFile::~COpenFile()
{
    fReader = nullptr;
    fWriter = nullptr;
    fReadFile.reset();
    fReadWriteFile.reset();
}

// Throws a plain std::exception for a file opened for reading only, which has nothing to keep.
void COpenFile::Keep()
{
    if (fReadWriteFile == nullptr)
        NSQuorral::Throw(std::exception());
    ThrowIfFileLibError(fReadWriteFile->Keep());
}

void COpenFile::Read(i64 offset, i64 size, void* destination) const
{
    ReadThrough(fReader, offset, size, destination);
}

void COpenFile::Write(i64 offset, i64 size, const void* source)
{
    WriteThrough(fWriter, offset, size, source);
}

i64 COpenFile::GetSize() const
{
    if (fReadFile)
        return SizeThrough(fReadFile.get());
    return SizeThrough(fWriter);
}

CSafeOpenFile::CSafeOpenFile(const CRobustFileSpec& target, u32 creator, u32 fileType)
{
    const TUTF16String name = target.GetFileName();
    const TDirSpecPtr folder = target.GetDirSpec();
    u32 status = kFileLibNotSet;
    fFile.reset(GetFileLib()->SafeCreateFile(folder.get(), name.c_str(), creator, fileType, &status));
    ThrowIfFileLibError(status);
    // Built only after the status test, since the bridge takes its pointers from fFile.
    fMedia = std::make_unique<CMediaBridge>(fFile->GetByteReader(), fFile->GetByteWriter());
}

CSafeOpenFile::~CSafeOpenFile()
{
    fMedia.reset();
    fFile.reset();
}

void CSafeOpenFile::Commit()
{
    ThrowIfFileLibError(fFile->Commit());
}

COpenTemporaryFile::COpenTemporaryFile(const SFileTypeDescriptor& type)
{
    try
    {
        const TUTF16String extension = GetFirstExtension(type.extensions);
        u32 status = kFileLibNotSet;
        const TDirSpecPtr folder(GetFileLib()->GetTempDirectory(&status));
        ThrowIfFileLibError(status);
        IFileSpec* file = nullptr;
        // The status still holds the success of the folder lookup and must be reset, or a call
        // that did not write it would look successful.
        status = kFileLibNotSet;
        fOpenFile.reset(GetFileLib()->CreateTemporaryFile(folder.get(), 0, type.typeCode, extension.c_str(),
                                                          &file, &status));
        // Taken over before the status is tested, so that Close in the handler can delete a file
        // that was made although the call failed.
        fFileSpec.reset(file);
        ThrowIfFileLibError(status);
        fMedia = std::make_unique<CMediaBridge>(fOpenFile->GetByteReader(), fOpenFile->GetByteWriter());
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the cleanup has
        // to be called here.
        Close();
        throw;
    }
}

COpenTemporaryFile::~COpenTemporaryFile()
{
    Close();
}

CMediaBridge& COpenTemporaryFile::Media() const
{
    if (!fMedia)
        NSQuorral::Throw(std::exception());
    return *fMedia;
}

void COpenTemporaryFile::Read(i64 offset, i64 size, void* destination) const
{
    Media().Read(offset, size, destination);
}

void COpenTemporaryFile::Write(i64 offset, i64 size, const void* source)
{
    Media().Write(offset, size, source);
}

i64 COpenTemporaryFile::GetSize() const
{
    return Media().GetSize();
}

void COpenTemporaryFile::Close()
{
    // The order matters: the bridge borrows from the open file, and the file is closed before its
    // deletion is attempted.
    fMedia.reset();
    fOpenFile.reset();
    if (fDeleteOnClose && fFileSpec)
    {
        try
        {
            IFileLib* library = GetFileLib();
            u32 retries = 0;
            // Only kFileLibNotReady is worth another try; success and every other status end the
            // loop at once.
            while (library->DeleteFile(fFileSpec.get()) == kFileLibNotReady && retries < kDeleteRetries)
            {
                ++retries;
                Win32Calls().Sleep(kDeleteRetryPauseMs);
            }
        }
        catch (...)
        {
            // A temporary file that cannot be deleted is left behind without an error.
        }
    }
    // Cleared even when the delete failed, so a later Close, including the destructor's, does not
    // try again.
    fDeleteOnClose = false;
    fFileSpec.reset();
}
} // namespace NSFileLibSupport
