/*
 * Rethrows the exception being handled to recover its type, then passes it to the one registered
 * responder, which is not owned here.
 */
#include "base/ExceptionResponder.h"

#include "base/CutShortThreads.h"

#include <windows.h>

namespace NSQuorral
{
namespace
{
IExceptionResponder* gResponder = nullptr;

[[noreturn]] void EndWithoutResponder()
{
    // Must precede ExitProcess, so that watched threads ended by the exit are not taken for cut
    // short.
    MarkProcessEnding();
    ExitProcess(0xFFFFFFFF);
}
} // namespace

void SetExceptionResponder(IExceptionResponder* responder)
{
    gResponder = responder;
}

void RespondToCurrentException()
{
    try
    {
        // Outside a handler this would call std::terminate.
        throw;
    }
    catch (const std::exception& exception)
    {
        if (!gResponder)
            EndWithoutResponder();
        gResponder->RespondToException(exception);
    }
    catch (...)
    {
        if (!gResponder)
            EndWithoutResponder();
        gResponder->RespondToUnknownException();
    }
}
} // namespace NSQuorral
