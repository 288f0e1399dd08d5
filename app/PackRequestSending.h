#pragma once
// The request VantlePackRequest sends the program and the record the program keeps of it
// (app/PackRequestProtocol.h): its two folders as carried, and the sender as its requester.
#include <windows.h>

#include <string>

namespace NSVantleApp
{
class CAlertAnswerer;
class CRequesterThread;
class CSenderStop;

// Sends the request and answers the program's alerts until it has been handled; answers the exit
// code. Before the request it notes the files of the output folder (its path ending in "\"),
// written to the note file when one is named, and has the program record its pack beside it. The
// program answers 1 when a pack ran whatever its outcome, 0 when none started and -1 when it could
// not read the request: only a pack whose program recorded its package made it. A program that
// starts no pack shows the alert that says why, but one busy with another pack answers at once
// without a word. A program that ends before it answers (killed, or crashing) gives no answer: what
// its pack left in the output folder is told instead, unless a stop tells it.
int SendPackRequest(HWND window, HANDLE process, CAlertAnswerer& answerer, const CRequesterThread& requester,
                    const CSenderStop& stop, const std::string& sourcePath, const std::string& outputPath,
                    const std::wstring& outputFolder, const std::wstring& notePath);
} // namespace NSVantleApp
