#pragma once
// The requester of a pack, as its request hands it over (app/PackRequestProtocol.h): a thread of
// the process that asked, which ends once that process no longer waits for the answer, however it
// ends; and the record in which the program tells it the lock its pack takes in the output folder,
// and each file the pack puts in place there.
#include "base/WinHandles.h"

#include <string>

namespace NSVantleApp
{
class CPackRequester
{
public:
    // Owns both handles; either may be null. Whether the requester's process started this one is
    // asked at once, while the requester waits.
    CPackRequester(HANDLE waiting, HANDLE record);

    // True once the requester no longer waits for the answer.
    bool HasGoneAway() const;
    // True when the requester's process started this program: one started for a request has nobody
    // else to quit it.
    bool StartedThisProgram() const { return fStartedThisProgram; }
    // Records the file (the pack's lock, or a file it puts in place), at its path now, under the name
    // it takes or has taken in the output folder. A record that cannot be written changes nothing of
    // the pack: the requester then names neither the pack nor its files.
    void RecordFile(const std::wstring& file, const std::wstring& name) const;

private:
    CWinKernelHandle fWaiting;
    CWinKernelHandle fRecord;
    bool fStartedThisProgram;
};
} // namespace NSVantleApp
