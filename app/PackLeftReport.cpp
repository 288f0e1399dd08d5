/*
 * Turns what a pack left behind into printed lines and an exit code. The later query rebuilds its
 * answer from two files on disk, the note and the record beside it, checked against the folder as
 * it is now. It then ends in the same printing as a live sender whose request went unanswered.
 */
#include "app/PackLeftReport.h"

#include "app/CarriedPaths.h"
#include "app/SenderOutput.h"

#include <windows.h>

#include <optional>

namespace NSVantleApp
{
void PrintPackFiles(const TPackFiles& files)
{
    if (!files.fPackage.empty())
        Print(L"package file: " + files.fPackage);
    for (const std::wstring& log : files.fLogs)
        Print(L"log file: " + log);
}

int PrintPackLeft(const std::wstring& lead, const TPackLeft& left, int otherwise)
{
    Print(lead + left.fHolds);
    PrintPackFiles(left.fFiles);
    // With 1 given, a pack that left only a log answers 1, one with its new package in place 0.
    return PackExitCode(left.fFiles, otherwise);
}

int ReportPackLeft(const std::wstring& outputFolder, const std::wstring& noteFile)
{
    // The sender resolves its note path the same way, so both derive the same record path.
    const std::wstring notePath = FullPath(noteFile);
    const std::optional<TFolderNote> before = ReadFolderNote(notePath);
    if (!before)
    {
        Print(L"failure: the note of the output folder's files before the request cannot be read from " +
              noteFile);
        return 2;
    }
    // No record: the request was never made, and the program recorded nothing for it.
    const std::wstring recordPath = PlacedFilesRecordPath(notePath);
    std::optional<TFolderNote> placed = ReadFolderNote(recordPath);
    // An empty record leads to exit code 1 below; one that exists but cannot be read stays unset
    // and gives 2.
    if (!placed && GetFileAttributesW(recordPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        placed.emplace();
    if (!placed)
    {
        Print(L"failure: the record of the files the pack put in place cannot be read from " + recordPath);
        return 2;
    }
    const std::optional<TPackLeft> left =
        FindPackLeft(*before, *placed, FolderPrefix(FolderFullPath(outputFolder)));
    if (!left)
    {
        Print(L"left: no pack of it was seen to start in the output folder");
        return 1;
    }
    return PrintPackLeft(L"left: ", *left, 1);
}
} // namespace NSVantleApp
