#include "app/PackFilesLeft.h"

namespace NSVantleApp
{
namespace
{
bool IsNoOlderThan(const FILETIME& time, const FILETIME& start)
{
    return CompareFileTime(&time, &start) >= 0;
}
} // namespace

std::optional<FILETIME> LastWrite(const std::wstring& path)
{
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW(path.c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FindClose(listing);
    return found.ftLastWriteTime;
}

TPackFiles FindPackFiles(const TPackLock& lock, const std::wstring& outputFolder)
{
    TPackFiles files;
    const std::optional<FILETIME> package = LastWrite(outputFolder + lock.fPackage);
    if (package && IsNoOlderThan(*package, lock.fTaken))
        files.fPackage = lock.fPackage;
    const std::wstring stem =
        lock.fPackage.ends_with(L".vtl") ? lock.fPackage.substr(0, lock.fPackage.size() - 4) : lock.fPackage;
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW((outputFolder + stem + L" packing log *.txt").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE)
        return files;
    do
        if (IsNoOlderThan(found.ftLastWriteTime, lock.fTaken))
            files.fLogs.push_back(found.cFileName);
    while (FindNextFileW(listing, &found));
    FindClose(listing);
    return files;
}

TPackLeft FindPackLeft(const TPackLock& lock, const std::wstring& outputFolder)
{
    TPackLeft left{FindPackFiles(lock, outputFolder), std::wstring()};
    if (!left.fFiles.fPackage.empty())
        // A program ended just before its log took its name leaves only the log's hidden draft,
        // which the next pack deletes.
        left.fHolds = L"the output folder holds the new package " + lock.fPackage +
                      (left.fFiles.fLogs.empty() ? L" but no log of its pack" : L" and its log");
    else if (LastWrite(outputFolder + lock.fPackage))
        left.fHolds = L"the output folder holds the earlier " + lock.fPackage + L", which its pack did not replace";
    else
        left.fHolds = L"its pack put no " + lock.fPackage + L" in the output folder";
    return left;
}
} // namespace NSVantleApp
