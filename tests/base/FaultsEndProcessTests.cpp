#include "base/FaultsEndProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace
{
// A real access violation: a write through an address the compiler cannot see is null.
void Fault()
{
    volatile std::uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
}

constexpr UINT kFaultMessage = WM_APP;

LRESULT CALLBACK FaultingWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kFaultMessage)
        Fault();
    return DefWindowProcW(window, message, wParam, lParam);
}

struct TFaultMessage
{
    HWND fWindow;
    DWORD fMainThread;
};

// Sends the fault's message to the window, then ends the main thread's loop: reached only when the
// fault did not end the process.
DWORD WINAPI SendFaultMessage(LPVOID parameter)
{
    const auto* send = static_cast<const TFaultMessage*>(parameter);
    SendMessageW(send->fWindow, kFaultMessage, 0, 0);
    PostThreadMessageW(send->fMainThread, WM_QUIT, 0, 0);
    return 0;
}

DWORD WINAPI FaultOnThread(LPVOID)
{
    Fault();
    return 0;
}

void FaultInMainThread()
{
    EndProcessAtFaults();
    Fault();
}

void FaultInAnotherThread()
{
    EndProcessAtFaults();
    const HANDLE thread = CreateThread(nullptr, 0, &FaultOnThread, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
}

// The window procedure runs inside the main thread's wait for messages, called by the system for the
// other thread's message: the system's own handler there would swallow the fault.
void FaultInWindowProcedureOfSentMessage()
{
    EndProcessAtFaults();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &FaultingWindowProcedure;
    windowClass.lpszClassName = L"VantleFaultingWindow";
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window)
        return;
    TFaultMessage send{window, GetCurrentThreadId()};
    CloseHandle(CreateThread(nullptr, 0, &SendFaultMessage, &send, 0, nullptr));
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
}

// Exceptions that are no faults go to their handlers as before.
void ThrowAndCatchThenExit()
{
    EndProcessAtFaults();
    try
    {
        throw std::runtime_error("no fault");
    }
    catch (const std::runtime_error&)
    {
    }
    // Told to a debugger through an exception that the system raises and takes itself.
    OutputDebugStringW(L"no fault either");
    ExitProcess(7);
}

class FaultsEndProcessDeathTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FaultsEndProcessDeathTest, AFaultEndsTheProcessWithItsCodeWhereverItIsTaken)
{
    const int faultCode = int(EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EXIT(FaultInMainThread(), testing::ExitedWithCode(faultCode), "") << "in the main thread";
    EXPECT_EXIT(FaultInAnotherThread(), testing::ExitedWithCode(faultCode), "") << "in another thread";
    EXPECT_EXIT(FaultInWindowProcedureOfSentMessage(), testing::ExitedWithCode(faultCode), "")
        << "in a window procedure that another thread's message called";
}

TEST_F(FaultsEndProcessDeathTest, ExceptionsThatAreNoFaultsAreHandledAsBefore)
{
    EXPECT_EXIT(ThrowAndCatchThenExit(), testing::ExitedWithCode(7), "");
}
} // namespace
