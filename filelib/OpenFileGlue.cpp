/*
 * Carries reads, writes and size queries from the library's interfaces to the backend's open
 * files, turning exceptions into statuses. The plain read-write file and the safe one share the
 * helpers ReadFrom, WriteTo and SizeOf, which take the backend file as a pointer. That pointer
 * becomes null once a safe write's Commit has begun, and the helpers then answer
 * kFileLibIllegalCallSequence.
 */
#include "filelib/OpenFileGlue.h"

#include "filelib/GlueFence.h"

#include <limits>

namespace NSFileLibInternals
{
using namespace NSFileLib;

namespace
{
// Negative positions and counts, a missing buffer and a transfer that would end beyond the
// largest file position are refused before any work.
bool IsTransferAllowed(i64 position, i64 count, const void* buffer)
{
    // Subtracting avoids the overflow that position + count could cause, and position is already
    // known not to be negative. At 10 below the maximum, a count of 10 passes and 11 is refused. A
    // null buffer is refused even for a count of 0.
    return position >= 0 && count >= 0 && buffer != nullptr &&
           count <= std::numeric_limits<i64>::max() - position;
}

// The reader, writer and size of a read-write file; file is null once a safe write committed.
TFileLibStatus ReadFrom(const COpenReadWriteFileImpl* file, i64 position, i64 count, u8* buffer)
{
    if (!IsTransferAllowed(position, count, buffer))
        return kFileLibBadArgument;
    if (file == nullptr)
        return kFileLibIllegalCallSequence;
    return RunFenced([&] { file->Read(position, count, buffer); });
}

TFileLibStatus WriteTo(const COpenReadWriteFileImpl* file, i64 position, i64 count, const u8* buffer)
{
    if (!IsTransferAllowed(position, count, buffer))
        return kFileLibBadArgument;
    if (file == nullptr)
        return kFileLibIllegalCallSequence;
    return RunFenced([&] { file->Write(position, count, buffer); });
}

TFileLibStatus SizeOf(const COpenReadWriteFileImpl* file, u64* size)
{
    if (file == nullptr)
        return kFileLibIllegalCallSequence;
    // The assignment happens only if GetSize returns, so a failure leaves the caller's value as it
    // was.
    return RunFenced([&] { *size = file->GetSize(); });
}
} // namespace

TFileLibStatus COpenReadFileGlue::GetSize(u64* size)
{
    *size = kFileLibResultNotSet;
    return RunFenced([&] { *size = fFile->GetSize(); });
}

TFileLibStatus COpenReadFileGlue::Read(i64 position, i64 count, u8* buffer)
{
    if (!IsTransferAllowed(position, count, buffer))
        return kFileLibBadArgument;
    return RunFenced([&] { fFile->Read(position, count, buffer); });
}

TFileLibStatus COpenReadWriteFileGlue::Read(i64 position, i64 count, u8* buffer)
{
    return ReadFrom(fFile.get(), position, count, buffer);
}

TFileLibStatus COpenReadWriteFileGlue::Write(i64 position, i64 count, const u8* buffer)
{
    return WriteTo(fFile.get(), position, count, buffer);
}

TFileLibStatus COpenReadWriteFileGlue::GetSize(u64* size)
{
    *size = kFileLibResultNotSet;
    return SizeOf(fFile.get(), size);
}

TFileLibStatus COpenReadWriteFileGlue::Keep()
{
    return RunFenced([&] { fFile->Keep(); });
}

TFileLibStatus CSafeOpenReadWriteFileGlue::Commit()
{
    // The backend closes its open file before replacing the target, so even a failed Commit ends
    // reading and writing, and cannot be retried.
    return RunFenced([&] { fFile->Commit(); });
}

TFileLibStatus CSafeOpenReadWriteFileGlue::Read(i64 position, i64 count, u8* buffer)
{
    // Asked for anew on each call, since Commit destroys the open file and a kept pointer would
    // dangle.
    return ReadFrom(fFile->GetOpenFile(), position, count, buffer);
}

TFileLibStatus CSafeOpenReadWriteFileGlue::Write(i64 position, i64 count, const u8* buffer)
{
    return WriteTo(fFile->GetOpenFile(), position, count, buffer);
}

TFileLibStatus CSafeOpenReadWriteFileGlue::GetSize(u64* size)
{
    return SizeOf(fFile->GetOpenFile(), size);
}
} // namespace NSFileLibInternals
