// The program's entry point.
#include "app/ProgramRun.h"
#include "base/CutShortThreads.h"
#include "base/FaultsEndProcess.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*show*/)
{
    // A fault ends the program at once, wherever it is taken, rather than leaving it half-way through
    // what it did or held by a crash dialog, so that its requester sees it gone.
    EndProcessAtFaults();
    // A thread of the program ended alone (as Wine ends the one that takes a SIGQUIT) ends it whole,
    // rather than leaving the pack waiting for ever for what that thread would have done.
    WatchMainThread();
    return int(NSVantleApp::RunProgram(instance, commandLine ? commandLine : ""));
}
