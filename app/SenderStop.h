#pragma once
// How VantlePackRequest takes a stop: a console's Ctrl-C, which is how Wine passes on SIGINT
// (SIGTERM and SIGHUP end a Wine program without it), from a terminal or passed on by scripts/run.
// The stop lets the program stop the pack as its Stop does (the program sees its requester gone),
// ends the program the sender started when it does not, says with "stopped:" what the output folder
// holds of the pack and ends the sender: 0 when the pack's new package is in place, as a run's
// stop. A sender that has told all ends as it told.
#include <windows.h>

#include <atomic>
#include <mutex>

namespace NSVantleApp
{
class CAlertAnswerer;
class CRequesterThread;

// The exit code of a sender stopped without its pack's new package in place, as a shell's for
// SIGINT.
constexpr int kStoppedExitCode = 130;

// How long the program the sender started is given to quit when asked, or to end once ended, as a
// stop ends it.
constexpr DWORD kQuitWaitMilliseconds = 60000;

// What a stop needs to know of the sender, the one object that the console's handler and the
// sender's main thread share.
class CSenderStop
{
public:
    // The sender's stop, taken from now on.
    static CSenderStop& Take();
    CSenderStop(const CSenderStop&) = delete;
    CSenderStop& operator=(const CSenderStop&) = delete;

    // While the lock is held, a stop waits: until the program it must end is known, say.
    [[nodiscard]] std::unique_lock<std::mutex> Hold();
    // The program the sender started, which a stop ends when it does not stop the pack in time;
    // null once it is the sender's no longer.
    void SetStartedProgram(HANDLE process);
    // The request's answerer and the sender's requester thread, for a stop to tell what became of
    // the request.
    void SetAnswerer(CAlertAnswerer* answerer);
    void SetRequester(const CRequesterThread* requester);
    // True once a stop has begun: the stop tells what became of the request.
    bool Stopping() const;
    // The sender's exit code, once all is told, and its last word; a stop from then on ends the
    // sender with it.
    int Told(int exitCode);

private:
    CSenderStop() = default;
    // The one object, which the console's handler finds.
    static CSenderStop& Instance();
    static BOOL WINAPI TellAndEnd(DWORD);
    // Says what the stop left of the request; answers the exit code.
    int Tell();
    void EndStartedProgram();

    std::atomic<bool> fStopping{false};
    std::atomic<HANDLE> fStartedProcess{nullptr};
    // Held by a stop until it has ended the sender.
    std::mutex fMutex;
    // Null before there is a request, and once it has been told.
    CAlertAnswerer* fAnswerer = nullptr;
    const CRequesterThread* fRequester = nullptr;
    int fToldExitCode = -1; // the exit code the sender ends with, once the request has been told
};
} // namespace NSVantleApp
