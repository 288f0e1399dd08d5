#include "app/PackFilesLeft.h"

#include "filelib/FileIdentity.h"

#include <string_view>

namespace NSVantleApp
{
namespace
{
// The name of the lock a pack of PACKAGE holds in its output folder: "~PACKAGE.packing.lock".
constexpr std::wstring_view kLockPrefix = L"~";
constexpr std::wstring_view kLockSuffix = L".packing.lock";

// The package of the lock of the name; nullopt when the name is no lock's.
std::optional<std::wstring> PackageOfLock(const std::wstring& name)
{
    if (name.size() <= kLockPrefix.size() + kLockSuffix.size() || !name.starts_with(kLockPrefix) ||
        !name.ends_with(kLockSuffix))
        return std::nullopt;
    return name.substr(kLockPrefix.size(), name.size() - kLockPrefix.size() - kLockSuffix.size());
}

bool SameName(const std::wstring& name, const std::wstring& other)
{
    return CompareStringOrdinal(name.c_str(), int(name.size()), other.c_str(), int(other.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether the file of the name in the folder now is one the folder held before; a file that
// cannot be told by its identity, now or in the note, is not taken for a new one.
bool WasThereBefore(const std::wstring& folder, const std::wstring& name, const TFolderNote& before)
{
    const std::optional<TFileIdentity> now = IdentityOf(folder + name);
    if (!now)
        return true;
    for (const TNotedFile& noted : before)
        if (SameName(noted.fName, name) && (noted.fIdentity == *now || noted.fIdentity.fIndex == 0))
            return true;
    return false;
}
} // namespace

std::wstring PlacedFilesRecordPath(const std::wstring& notePath)
{
    return notePath + L".placed";
}

std::optional<std::wstring> RecordedPackage(const TFolderNote& placed)
{
    for (const TNotedFile& recorded : placed)
        if (std::optional<std::wstring> package = PackageOfLock(recorded.fName))
            return package;
    return std::nullopt;
}

TPackFiles FindPackFiles(const TFolderNote& placed, const std::wstring& outputFolder)
{
    TPackFiles files;
    const std::optional<std::wstring> package = RecordedPackage(placed);
    if (!package)
        return files;
    for (const TNotedFile& recorded : placed)
    {
        // The lock is held, not put in place.
        if (PackageOfLock(recorded.fName) || IdentityOf(outputFolder + recorded.fName) != recorded.fIdentity)
            continue;
        if (SameName(recorded.fName, *package))
            files.fPackage = recorded.fName;
        else
            files.fLogs.push_back(recorded.fName);
    }
    return files;
}

std::optional<TPackLeft> FindPackLeft(const TFolderNote& before, const TFolderNote& placed,
                                      const std::wstring& outputFolder)
{
    const std::optional<std::wstring> recorded = RecordedPackage(placed);
    if (!recorded)
        return std::nullopt;
    const std::wstring& package = *recorded;
    TPackLeft left{FindPackFiles(placed, outputFolder), std::wstring()};
    if (!left.fFiles.fPackage.empty())
        // A program ended just before its log took its name leaves only the log's hidden draft,
        // which the next pack deletes.
        left.fHolds = L"the output folder holds the new package " + package +
                      (left.fFiles.fLogs.empty() ? L" but no log of its pack" : L" and its log");
    else if (GetFileAttributesW((outputFolder + package).c_str()) == INVALID_FILE_ATTRIBUTES)
        left.fHolds = L"its pack put no " + package + L" in the output folder";
    else if (WasThereBefore(outputFolder, package, before))
        left.fHolds = L"the output folder holds the earlier " + package + L", which its pack did not replace";
    else
        left.fHolds = L"the output folder holds a " + package + L" that its pack did not make";
    return left;
}

int PackExitCode(const TPackFiles& files, int otherwise)
{
    return files.fPackage.empty() ? otherwise : 0;
}
} // namespace NSVantleApp
