#include "filelib/PositionTrackingFile.h"

#include "base/Win32Calls.h"

namespace NSFileLibInternals
{
bool CPositionTrackingFile::SeekTo(u64 at) const
{
    if (at == fPosition)
        return true;
    LARGE_INTEGER distance;
    distance.QuadPart = LONGLONG(at);
    return Win32Calls().SetFilePointerEx(fHandle.Get(), distance, nullptr, FILE_BEGIN) != FALSE;
}

template <class TCall>
ETransfer CPositionTrackingFile::Transfer(u64 position, u64 count, u64 maxPerCall, DWORD& error, TCall&& call) const
{
    const std::lock_guard<CSlimLock> lock(fLock);
    const ETransfer result = TransferInPieces(count, maxPerCall, [&](u64 done, DWORD piece, DWORD* moved) {
        const u64 at = position + done;
        const bool succeeded = SeekTo(at) && call(done, piece, moved);
        fPosition = succeeded && *moved == piece ? at + piece : kUnknownPosition;
        return succeeded;
    });
    if (result == ETransfer::kFailed)
        error = ::GetLastError();
    return result;
}

ETransfer CPositionTrackingFile::Read(u64 position, u64 count, u64 maxPerCall, u8* buffer, DWORD& error) const
{
    return Transfer(position, count, maxPerCall, error, [&](u64 done, DWORD piece, DWORD* moved) {
        return Win32Calls().ReadFile(fHandle.Get(), buffer + done, piece, moved, nullptr) != FALSE;
    });
}

ETransfer CPositionTrackingFile::Write(u64 position, u64 count, u64 maxPerCall, const u8* buffer, DWORD& error) const
{
    return Transfer(position, count, maxPerCall, error, [&](u64 done, DWORD piece, DWORD* moved) {
        // A write that fills the volume writes what fits and answers success (Wine does so): the
        // rest is written on, so that the call that moves nothing more fails with the cause, a
        // full disk, where a short count alone would tell none.
        *moved = 0;
        while (*moved < piece)
        {
            DWORD wrote = 0;
            const u8* rest = buffer + done + *moved;
            if (!Win32Calls().WriteFile(fHandle.Get(), rest, piece - *moved, &wrote, nullptr))
                return false;
            if (wrote == 0)
                break;
            *moved += wrote;
        }
        return true;
    });
}
} // namespace NSFileLibInternals
