#include "base/FaultsEndProcess.h"

#include "base/CutShortThreads.h"

namespace
{
bool IsFault(DWORD code)
{
    switch (code)
    {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return true;
    default:
        return false;
    }
}

// Called before every frame's handler, those of the system's own that would swallow the fault too.
LONG CALLBACK EndAtFault(EXCEPTION_POINTERS* exception)
{
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (IsFault(code))
        EndProcessAtOnce(code);
    return EXCEPTION_CONTINUE_SEARCH;
}
} // namespace

void EndProcessAtFaults() noexcept
{
    AddVectoredExceptionHandler(1, &EndAtFault);
}
