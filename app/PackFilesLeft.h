#pragma once
// What a pack left in its output folder: the one rule by which VantlePackRequest tells it, when its
// program ended before it answered, when it is stopped, and, asked by scripts/run, when the run was
// stopped. A pack puts its package and its log in place each as a new file (written under another
// name, then moved over the name), so a file of the package's name or of its logs that is not one of
// the files the folder held before the request (the same file: volume, file index and size) is this
// pack's. A file's dates say nothing of this: an earlier package copied or restored with its dates
// can be dated later than the pack. The package takes its name only once verified, and the log takes
// its name after it.
#include "base/Types.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace NSVantleApp
{
// What tells one file from another for as long as it keeps its content.
struct TFileIdentity
{
    DWORD fVolume = 0;
    u64 fIndex = 0; // 0: the file could not be opened to read it
    u64 fSize = 0;

    bool operator==(const TFileIdentity&) const = default;
};

struct TNotedFile
{
    std::wstring fName;
    TFileIdentity fIdentity;
};

// The files a folder held at one moment.
using TFolderNote = std::vector<TNotedFile>;

// The files of the pack in the output folder.
struct TPackFiles
{
    std::wstring fPackage; // its name; empty when the pack has not put it in place
    std::vector<std::wstring> fLogs;
};

// What the output folder holds of the pack: the files, and the words that say it ("the output
// folder holds the new package ...", "... the earlier ...", "its pack put no ...").
struct TPackLeft
{
    TPackFiles fFiles;
    std::wstring fHolds;
};

// The text in UTF-8, as the note holds names and the sender prints its lines.
std::string ToUTF8(const std::wstring& text);

// The files the folder (its path ending in "\") holds now.
TFolderNote NoteFolderFiles(const std::wstring& folder);

// The note kept in a file, for a later --pack-left: one line a file, "VOLUME INDEX SIZE NAME", in
// UTF-8. False, or nullopt, when it cannot be written or read as written.
bool WriteFolderNote(const TFolderNote& note, const std::wstring& path);
std::optional<TFolderNote> ReadFolderNote(const std::wstring& path);

// The files in the output folder (its path ending in "\") of the pack of the package, against the
// note of the folder taken before its request.
TPackFiles FindPackFiles(const std::wstring& package, const TFolderNote& before,
                         const std::wstring& outputFolder);

// What the output folder holds of the pack now; the new package is in place when fFiles.fPackage
// is not empty.
TPackLeft FindPackLeft(const std::wstring& package, const TFolderNote& before,
                       const std::wstring& outputFolder);
} // namespace NSVantleApp
