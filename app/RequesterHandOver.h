#pragma once
// The requester of a request (app/PackRequestProtocol.h), handed to the program that answers it:
// the sender's requester thread and the record of the files the pack puts in place, each made
// valid in the program.
#include <windows.h>

#include <string>

namespace NSVantleApp
{
struct TRequesterInProgram
{
    HANDLE fWaiting = nullptr;
    HANDLE fRecord = nullptr;
};

// Makes the requester's thread and record (null and INVALID_HANDLE_VALUE: they could not be made)
// valid in the program. Answers why they cannot be handed over, each failure by its own cause, or
// nothing when they are.
std::wstring HandRequesterTo(HANDLE program, HANDLE waiting, HANDLE record, const std::wstring& recordPath,
                             TRequesterInProgram& inProgram);
} // namespace NSVantleApp
