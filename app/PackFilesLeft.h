#pragma once
// What a pack left in its output folder: the one rule by which VantlePackRequest tells it, once the
// request is answered, when its program ended before it answered, when it is stopped, and, asked by
// scripts/run, when the run was stopped or its sender ended before it told. The pack is the one whose
// lock its program recorded it took ("~PACKAGE.packing.lock", recorded before any file), which
// names the package it makes. The files of the pack are the very files its program recorded as put
// in place (app/PackRequestProtocol.h, app/FolderNote.h), and only while they keep their names: a
// package of that name that another pack or a copy put there is none of this pack's, however it is
// dated. The program records each file just before it takes its name, which a move leaves its
// identity. The package takes its name only once verified, and the log after it. What the folder
// held before the request tells an earlier package apart.
#include "app/FolderNote.h"

#include <optional>
#include <string>
#include <vector>

namespace NSVantleApp
{
// The files of the pack in the output folder.
struct TPackFiles
{
    std::wstring fPackage; // its name; empty when the pack's package is not in place
    std::vector<std::wstring> fLogs;
};

// What the output folder holds of the pack: the files, and the words that say it ("the output
// folder holds the new package ...", "... the earlier ...", "its pack put no ...").
struct TPackLeft
{
    TPackFiles fFiles;
    std::wstring fHolds;
};

// Where the program's record of a request noted in the note file is kept: beside it.
std::wstring PlacedFilesRecordPath(const std::wstring& notePath);

// The package of the pack whose lock the program recorded; nullopt when it recorded none: no pack of
// the request started.
std::optional<std::wstring> RecordedPackage(const TFolderNote& placed);

// The files of the recorded pack in the output folder (its path ending in "\"): those the program
// recorded putting in place that are still the very files recorded. None when no pack started.
TPackFiles FindPackFiles(const TFolderNote& placed, const std::wstring& outputFolder);

// What the output folder holds of the recorded pack now, against the note of the folder taken before
// its request; nullopt when no pack started.
std::optional<TPackLeft> FindPackLeft(const TFolderNote& before, const TFolderNote& placed,
                                      const std::wstring& outputFolder);

// The exit code of a request whose pack left these files: 0 only when its new package is in place,
// otherwise the one given.
int PackExitCode(const TPackFiles& files, int otherwise);
} // namespace NSVantleApp
