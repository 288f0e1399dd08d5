/*
 * Checks that both handles exist, then duplicates the thread and after it the record into the
 * program, all or nothing: when the second duplication fails, the first handle is closed there
 * again.
 */
#include "app/RequesterHandOver.h"

namespace NSVantleApp
{
namespace
{
std::wstring NotDuplicated(DWORD error)
{
    return L"its handles could not be duplicated into the program (error " + std::to_wstring(error) + L")";
}
} // namespace

std::wstring HandRequesterTo(HANDLE program, HANDLE waiting, HANDLE record, const std::wstring& recordPath,
                             TRequesterInProgram& inProgram)
{
    if (!waiting)
        return L"its requester thread could not be made";
    if (record == INVALID_HANDLE_VALUE)
        return L"the record of its files cannot be made at " + recordPath;
    // The value stored is a handle of the program, not of this process, and allows only waiting
    // and limited queries.
    if (!DuplicateHandle(GetCurrentProcess(), waiting, program, &inProgram.fWaiting,
                         SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0))
        return NotDuplicated(GetLastError());
    if (!DuplicateHandle(GetCurrentProcess(), record, program, &inProgram.fRecord,
                         FILE_APPEND_DATA | SYNCHRONIZE, FALSE, 0))
    {
        // Read first, since the closing call below may overwrite the last error.
        const DWORD error = GetLastError();
        // The thread's handle, made valid in the program already, is the program's no longer.
        DuplicateHandle(program, inProgram.fWaiting, nullptr, nullptr, 0, FALSE, DUPLICATE_CLOSE_SOURCE);
        inProgram.fWaiting = nullptr;
        return NotDuplicated(error);
    }
    return {};
}
} // namespace NSVantleApp
