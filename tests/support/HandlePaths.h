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
    explicit CHandlePaths(TWin32Calls calls) : fOverride(WithNoting(calls)) { sSelf = this; }
    ~CHandlePaths() { sSelf = nullptr; }
    CHandlePaths(const CHandlePaths&) = delete;
    CHandlePaths& operator=(const CHandlePaths&) = delete;

    // The path the handle was opened with while the object lived; empty for any other handle.
    static std::wstring PathOf(HANDLE file)
    {
        const std::lock_guard<std::mutex> lock(sSelf->fMutex);
        const auto opened = sSelf->fPaths.find(file);
        return opened != sSelf->fPaths.end() ? opened->second : std::wstring();
    }

private:
    static TWin32Calls WithNoting(TWin32Calls calls)
    {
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
            const std::lock_guard<std::mutex> lock(sSelf->fMutex);
            sSelf->fPaths[file] = path;
        }
        return file;
    }

    static inline CHandlePaths* sSelf = nullptr;
    std::mutex fMutex;
    std::map<HANDLE, std::wstring> fPaths;
    // Last: the calls are restored before the notes go.
    CWin32CallsOverride fOverride;
};
