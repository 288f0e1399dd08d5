/*
 * Prints whole lines under one mutex, which also guards the switch to a single printing thread: a
 * line already begun is finished before the switch, and later ones from other threads are dropped,
 * PrintLastWord's included.
 */
#include "app/SenderOutput.h"

#include "app/FolderNote.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace NSVantleApp
{
namespace
{
std::mutex gPrintMutex;
std::atomic<bool> gOneThreadPrints{false};
thread_local bool tPrints = false;
} // namespace

bool Print(const std::wstring& line)
{
    const std::lock_guard<std::mutex> hold(gPrintMutex);
    if (gOneThreadPrints && !tPrints)
        return false;
    std::printf("%s\n", ToUTF8(line).c_str());
    std::fflush(stdout);
    return true;
}

void PrintLastWord(int exitCode)
{
    Print(L"exit code: " + std::to_wstring(exitCode));
}

void PrintFromThisThreadAlone()
{
    const std::lock_guard<std::mutex> hold(gPrintMutex);
    tPrints = true;
    gOneThreadPrints = true;
}
} // namespace NSVantleApp
