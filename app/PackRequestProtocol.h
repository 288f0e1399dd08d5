#pragma once
// What another process needs to ask the running program for a pack: the hidden window to send
// to and the message. The request on the handle: a u32 byte count (most significant byte first),
// the source folder's Windows path in the receiver's ANSI code page (GetACP), no terminator; then
// the same for the output folder. A sender that waits for the outcome may add the requester: a u32
// count of 16, then two handles it has made valid in the receiver, each as a u64 (most significant
// byte first; 0 for none): a thread of the sender (waitable), which ends once the sender no longer
// waits for the answer, however the sender ends; and a file the receiver may append to, in which
// it records the lock its pack takes in the output folder once taken (so the sender knows that the
// pack has started, and its package), then each file the pack puts in place there, just before the
// file takes its name, and each log once written there, one line a file (app/FolderNote.h). While
// the requested pack runs, the requester's end is a Stop with nobody to answer: the pack stops, its
// alerts are answered with their default buttons, and a program that the requester's process
// started quits once the request is answered. The sender writes the whole request before it sends the message.
// The message answers 1 when a pack ran, 0 when none was started, -1 when the request could not be
// read or the handle not closed; the handle, and the requester's handles once read, are closed in
// every case.
#include "base/Types.h"

#include <windows.h>

namespace NSVantleApp
{
// The hidden window's class name and title.
constexpr const wchar_t* kPackRequestWindowName = L"VantlePacker Message Window";
constexpr u32 kPackRequestMessage = WM_USER + 133;
// A longer path of a request is refused unread: no path of a folder comes near it.
constexpr u32 kMaxPackRequestPathBytes = 32 * 1024;
// The byte count of the requester: its two handles.
constexpr u32 kPackRequesterBytes = 16;
} // namespace NSVantleApp
