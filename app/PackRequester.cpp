#include "app/PackRequester.h"

#include "app/FolderNote.h"
#include "filelib/FileIdentity.h"

#include <winternl.h>

namespace NSVantleApp
{
namespace
{
// The id of the process that started this one, as the system keeps it.
DWORD ParentProcessID()
{
    PROCESS_BASIC_INFORMATION information{};
    ULONG length = 0;
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &information, sizeof information,
                                  &length) != 0)
        return 0;
    return DWORD(information.InheritedFromUniqueProcessId);
}

bool CreationTime(HANDLE process, ULARGE_INTEGER& time)
{
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user))
        return false;
    time.LowPart = created.dwLowDateTime;
    time.HighPart = created.dwHighDateTime;
    return true;
}

// Whether the process of the thread started this one: it is the parent the system names, and no
// later process that took over the parent's id once the parent had ended.
bool ThreadsProcessStartedThisOne(HANDLE thread)
{
    const DWORD id = GetProcessIdOfThread(thread);
    if (id == 0 || id != ParentProcessID())
        return false;
    const CWinKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    ULARGE_INTEGER parentCreated{}, thisCreated{};
    return process.Get() && CreationTime(process.Get(), parentCreated) &&
           CreationTime(GetCurrentProcess(), thisCreated) && parentCreated.QuadPart <= thisCreated.QuadPart;
}
} // namespace

CPackRequester::CPackRequester(HANDLE waiting, HANDLE record)
    : fWaiting(waiting), fRecord(record), fStartedThisProgram(waiting && ThreadsProcessStartedThisOne(waiting))
{
}

bool CPackRequester::HasGoneAway() const
{
    return fWaiting.Get() && WaitForSingleObject(fWaiting.Get(), 0) == WAIT_OBJECT_0;
}

void CPackRequester::RecordFile(const std::wstring& file, const std::wstring& name) const
{
    const std::optional<TFileIdentity> identity = IdentityOf(file);
    if (!fRecord.Get() || !identity)
        return;
    const std::string line = FolderNoteLine({name, *identity});
    DWORD written = 0;
    WriteFile(fRecord.Get(), line.data(), DWORD(line.size()), &written, nullptr);
}
} // namespace NSVantleApp
