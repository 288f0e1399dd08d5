#pragma once
// How VantlePackRequest tells what a pack left in its output folder (app/PackFilesLeft.h): the words,
// then the pack's files, "package file:" and "log file:", each followed by the file's name; and
// --pack-left, which tells it for a request whose sender is gone.
#include "app/PackFilesLeft.h"

#include <string>

namespace NSVantleApp
{
// "package file:" and "log file:" lines of the pack's files in place.
void PrintPackFiles(const TPackFiles& files);

// Says what the pack left after the lead's words, and the pack's files; answers the exit code: 0
// when its new package is in place, otherwise the one given.
int PrintPackLeft(const std::wstring& lead, const TPackLeft& left, int otherwise);

// --pack-left: what the output folder holds of the pack of a request whose sender wrote the note
// (and whose run was stopped, or whose sender ended without its last word), the pack named by its
// program's record beside the note. Answers the exit code: 0 when its new package is in place, 1
// when not or no pack started, 2 when that cannot be told.
int ReportPackLeft(const std::wstring& outputFolder, const std::wstring& noteFile);
} // namespace NSVantleApp
