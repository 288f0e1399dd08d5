#pragma once
// Notes, through the Win32 call table, the path each file handle was opened with, for the test
// hooks that must tell files apart by name. A handle the system hands out again is named anew; the
// pack's workers open files too, so the notes are guarded. One object at a time.
#include "base/Win32Calls.h"

#include <map>
#include <mutex>
#include <string>

class CHandlePaths
{
public:
    // Overrides the Win32 calls with those given, and CreateFileW with one that notes each path,
    // while this object lives.
    explicit CHandlePaths(TWin32Calls calls) : fOverride(WithNoting(calls)) {}
    ~CHandlePaths() { Forget(); }
    CHandlePaths(const CHandlePaths&) = delete;
    CHandlePaths& operator=(const CHandlePaths&) = delete;

    // The path the handle was opened with while the object lived; empty for any other handle.
    static std::wstring PathOf(HANDLE file)
    {
        TNotes& notes = Notes();
        const std::lock_guard<std::mutex> lock(notes.fMutex);
        const auto opened = notes.fPaths.find(file);
        return opened != notes.fPaths.end() ? opened->second : std::wstring();
    }

private:
    struct TNotes
    {
        std::mutex fMutex;
        std::map<HANDLE, std::wstring> fPaths;
    };
    // Not owned by the object and never destroyed: a thread of the pack can outlive the test that
    // let go of the hooks (a flush goes on alone), having taken the hook before, even as the
    // process ends.
    static TNotes& Notes()
    {
        static TNotes* const notes = new TNotes;
        return *notes;
    }
    static void Forget()
    {
        TNotes& notes = Notes();
        const std::lock_guard<std::mutex> lock(notes.fMutex);
        notes.fPaths.clear();
    }

    static TWin32Calls WithNoting(TWin32Calls calls)
    {
        // What a late call noted after an earlier object names no handle of this one.
        Forget();
        calls.CreateFileW = &CreateFileW;
        return calls;
    }

    static HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                                     DWORD disposition, DWORD flags, HANDLE templateFile)
    {
        const HANDLE file =
            RealWin32Calls().CreateFileW(path, access, sharing, security, disposition, flags, templateFile);
        if (file != INVALID_HANDLE_VALUE)
        {
            TNotes& notes = Notes();
            const std::lock_guard<std::mutex> lock(notes.fMutex);
            notes.fPaths[file] = path;
        }
        return file;
    }

    CWin32CallsOverride fOverride;
};
