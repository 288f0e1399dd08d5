// VantlePackRequest: asks a running Vantle Packer to pack a folder, with nobody at the screen.
//
//   VantlePackRequest [--program COMMAND_LINE] [--note NOTE_FILE] SOURCE_FOLDER OUTPUT_FOLDER [--quit]
//   VantlePackRequest --quit
//   VantlePackRequest --pack-left OUTPUT_FOLDER NOTE_FILE
//
// With --program it starts the program itself and addresses that program alone (programs of one
// Wine prefix see each other's windows), answering its alerts from its start; it waits for it to
// end after --quit, and ends it when it does not. Without, it addresses the first running program
// it finds. It hands the program the request through a pipe whose read end it duplicates into the
// program, with itself as the requester (app/PackRequestProtocol.h), and answers every alert the
// program shows meanwhile with the alert's default button, printing each. With --quit the program
// is then asked to quit.
// Exit code: 0 when the new package of this pack is in place, as its program recorded it (the pack
// ended with "Pack complete", or the program ended before it answered, or the sender was stopped,
// after it was put in place), 1 when the pack was refused or failed (its alert printed), the program
// was busy with another pack or ended before it answered without the new package in place, 2 when
// the request could not be made, 130 when it was stopped (a console's Ctrl-C) without the new
// package in place. Its last line says it: "exit code: N"; a sender ended without that line (killed,
// crashing, or with its Wine server) has not told what became of its request.
// Before the request it notes the files of the output folder (app/PackFilesLeft.h), and with
// --note writes that note to NOTE_FILE and has the program record beside it the lock its pack takes
// and the files the pack puts in place. Once the program has recorded the lock the pack has started:
// it names the package the pack makes ("packing:"); once it has ended, the files of this pack in the
// output folder: "package file:" and "log file:", each followed by the file's name. A program that
// ended before it answered is told with "ended:", with what the output folder holds of its pack.
// Stopped, it lets the program stop the pack (the program sees its requester gone), ends the program
// it started when it does not, and says with "stopped:" what the output folder holds of its pack.
// --pack-left tells it by the same rule ("left:" and the words, then the pack's files as above) for
// the pack of a request whose sender wrote NOTE_FILE, as its program recorded it beside the note:
// exit code 0 when its new package is in place, 1 when not (or no pack started), 2 when that cannot
// be told.
#include "app/AlertAnswerer.h"
#include "app/CarriedPaths.h"
#include "app/PackLeftReport.h"
#include "app/PackRequestSending.h"
#include "app/RequesterThread.h"
#include "app/SenderCutShort.h"
#include "app/SenderOutput.h"
#include "app/SenderProgram.h"
#include "app/SenderStop.h"
#include "base/CutShortThreads.h"

#include <shellapi.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace NSVantleApp;

// Starts answering the program's alerts, the answerer known to a stop from then on.
void Answer(std::optional<CAlertAnswerer>& answerer, CSenderStop& stop, HANDLE process, DWORD processID,
            const std::wstring& outputFolder)
{
    answerer.emplace(process, processID, outputFolder);
    stop.SetAnswerer(&*answerer);
}

// The words of the command line after the program's name.
std::vector<std::wstring> CommandLineWords()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> words(arguments + 1, arguments + count);
    LocalFree(arguments);
    return words;
}

// A request, or --quit alone, as the words ask it; answers the exit code, told.
int Request(std::vector<std::wstring> words, CSenderStop& stop)
{
    std::optional<std::wstring> programCommandLine;
    if (words.size() >= 2 && words[0] == L"--program")
    {
        programCommandLine = words[1];
        words.erase(words.begin(), words.begin() + 2);
    }
    std::wstring notePath;
    if (words.size() >= 2 && words[0] == L"--note")
    {
        notePath = FullPath(words[1]);
        words.erase(words.begin(), words.begin() + 2);
    }
    const bool quit = !words.empty() && words.back() == L"--quit";
    if (quit)
        words.pop_back();
    if ((words.size() != 0 && words.size() != 2) ||
        ((programCommandLine || !notePath.empty()) && words.size() != 2))
    {
        Print(L"usage: VantlePackRequest [--program COMMAND_LINE] [--note NOTE_FILE] SOURCE_FOLDER "
              L"OUTPUT_FOLDER "
              L"[--quit] | --quit | --pack-left OUTPUT_FOLDER NOTE_FILE");
        return stop.Told(2);
    }
    // Folders the request cannot carry are refused before any program is started.
    std::string sourcePath, outputPath;
    if (words.size() == 2)
    {
        sourcePath = CarriedFolderPath(words[0]);
        outputPath = CarriedFolderPath(words[1]);
        if (sourcePath.empty() || outputPath.empty())
            return stop.Told(2);
    }
    std::optional<CStartedProgram> started;
    if (programCommandLine)
    {
        {
            // A stop meanwhile waits until the program it must end is known.
            const std::unique_lock<std::mutex> hold = stop.Hold();
            started.emplace(*programCommandLine, stop);
        }
        if (!started->Get())
        {
            Print(L"failure: Vantle Packer could not be started (Windows error " +
                  std::to_wstring(started->StartError()) + L"): " + *programCommandLine);
            return stop.Told(2);
        }
    }
    const std::wstring output = words.size() == 2 ? FolderPrefix(FolderFullPath(words[1])) : std::wstring();
    // The started program's alerts are answered from its start, those of a program found once
    // it has been found.
    std::optional<CAlertAnswerer> answerer;
    if (started)
        Answer(answerer, stop, started->Get()->hProcess, started->Get()->dwProcessId, output);
    HWND window = WaitForMessageWindow(started ? started->Get() : nullptr);
    if (!window)
        return stop.Told(2);
    HANDLE process = nullptr;
    if (!started)
    {
        DWORD processID = 0;
        GetWindowThreadProcessId(window, &processID);
        process = OpenProcess(PROCESS_DUP_HANDLE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                              processID);
        if (!process)
        {
            Print(L"failure: the program's process cannot be reached");
            return stop.Told(2);
        }
        if (words.size() == 2)
            Answer(answerer, stop, process, processID, output);
    }
    const CRequesterThread requester;
    stop.SetRequester(&requester);
    int exitCode = 0;
    if (words.size() == 2)
        exitCode = SendPackRequest(window, started ? started->Get()->hProcess : process, *answerer, requester,
                                   stop, sourcePath, outputPath, output, notePath);
    if (quit && exitCode != 2)
    {
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (started)
            started->WaitForQuit();
    }
    if (answerer)
        answerer->Finish();
    if (process)
        CloseHandle(process);
    return stop.Told(exitCode);
}
} // namespace

int main()
{
    // A stop is taken from the first instruction on.
    CSenderStop& stop = CSenderStop::Take();
    SetUnhandledExceptionFilter(&EndAtFault);
    WatchMainThread();
    std::vector<std::wstring> words = CommandLineWords();
    if (words.size() == 3 && words[0] == L"--pack-left")
        return stop.Told(ReportPackLeft(words[1], words[2]));
    return Request(std::move(words), stop);
}
