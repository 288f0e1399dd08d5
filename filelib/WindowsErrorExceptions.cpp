#include "filelib/WindowsErrorExceptions.h"

#include "base/Quorral.h"
#include "filelib/WinErrors.h"

#include <windows.h>

#include <stdexcept>

using namespace NSQuorral;

namespace NSFileLibSupport
{
void ThrowExceptionForWindowsError(u32 error)
{
    switch (error)
    {
    case ERROR_SUCCESS:
        return;
    // The file library gives these its generic logic error, whose alert says nothing; a registry
    // key or a program that is not there, or a call the program got wrong, is said as such.
    case ERROR_NOT_READY:
    case ERROR_REQUEST_ABORTED:
    case ERROR_RETRY:
        Throw(XNotFound(""), GetFileObjectType());
    case ERROR_INVALID_PARAMETER:
        Throw(std::invalid_argument(""));
    case ERROR_GEN_FAILURE:
        Throw(std::runtime_error(""));
    default:
        break;
    }
    // Any other code the file library knows raises what it raises there, so that one cause shows
    // the user one alert whichever call met it.
    WinThrowExceptionForKnownError(error);
    Throw(std::exception());
}
} // namespace NSFileLibSupport
