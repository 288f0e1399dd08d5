#include "base/CutShortThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Long enough for any load, to end a child whose watch missed the cut (the test then fails on the
// exit code): the watch itself ends the process as soon as it sees the thread gone.
constexpr DWORD kMissedCutMilliseconds = 120000;

DWORD WINAPI EndAfterMissedCut(LPVOID)
{
    Sleep(kMissedCutMilliseconds);
    std::_Exit(0);
}

// An unwatched thread that ends the child with 0 should the watch not end it first.
void EndWithZeroUnlessEnded()
{
    CloseHandle(CreateThread(nullptr, 0, &EndAfterMissedCut, nullptr, 0, nullptr));
}

// Watched threads that never return: a process's own end must not take them for threads cut short.
void StartWatchedThreadsThatNeverReturn()
{
    for (int i = 0; i < 4; ++i)
        CloseHandle(StartWatchedThread([] { Sleep(INFINITE); }));
}

// ExitThread ends a thread as Wine's handler of SIGQUIT ends the thread that takes it: at once,
// without returning from its body.
void CutWatchedThreadShort()
{
    EndWithZeroUnlessEnded();
    const HANDLE thread = StartWatchedThread([] { ExitThread(0); });
    WaitForSingleObject(thread, INFINITE);
    Sleep(INFINITE);
}

void CutMainThreadShort()
{
    EndWithZeroUnlessEnded();
    WatchMainThread();
    ExitThread(0);
}

void ExitWithWatchedThreadsRunning()
{
    StartWatchedThreadsThatNeverReturn();
    std::exit(5);
}

void EndAtOnceWithWatchedThreadsRunning()
{
    StartWatchedThreadsThatNeverReturn();
    EndProcessAtOnce(9);
}

void EndByTheSystemWithWatchedThreadsRunning()
{
    StartWatchedThreadsThatNeverReturn();
    MarkProcessEnding();
    ExitProcess(6);
}

class CutShortThreadsDeathTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CutShortThreadsDeathTest, AWatchedThreadEndedWithoutReturningEndsItsProcess)
{
    EXPECT_EXIT(CutWatchedThreadShort(), testing::ExitedWithCode(int(kThreadCutShortExitCode)), "");
}

TEST_F(CutShortThreadsDeathTest, AWatchedMainThreadEndedAloneEndsItsProcess)
{
    EXPECT_EXIT(CutMainThreadShort(), testing::ExitedWithCode(int(kThreadCutShortExitCode)), "");
}

// The threads a process's own end takes with it were not cut short: it ends with its own code.
TEST_F(CutShortThreadsDeathTest, AProcessEndingOfItsOwnKeepsItsExitCode)
{
    EXPECT_EXIT(ExitWithWatchedThreadsRunning(), testing::ExitedWithCode(5), "");
    EXPECT_EXIT(EndAtOnceWithWatchedThreadsRunning(), testing::ExitedWithCode(9), "");
    EXPECT_EXIT(EndByTheSystemWithWatchedThreadsRunning(), testing::ExitedWithCode(6), "");
}
} // namespace
