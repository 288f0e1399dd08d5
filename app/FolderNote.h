#pragma once
// Files told apart by their identity (filelib/FileIdentity.h), and the lines that hold them in a
// file: one line a file, "VOLUME INDEX SIZE NAME", in UTF-8. VantlePackRequest notes so the files an
// output folder holds before its request, and the program records so the lock its pack takes there
// and each file the pack puts in place there (app/PackRequestProtocol.h).
#include "filelib/FileIdentity.h"

#include <optional>
#include <string>
#include <vector>

namespace NSVantleApp
{
struct TNotedFile
{
    std::wstring fName;
    TFileIdentity fIdentity;
};

// Files noted at one moment, or recorded one by one.
using TFolderNote = std::vector<TNotedFile>;

// The text in UTF-8, as notes hold names and the sender prints its lines.
std::string ToUTF8(const std::wstring& text);

// The files the folder (its path ending in "\") holds now.
TFolderNote NoteFolderFiles(const std::wstring& folder);

// The file's line, line feed included.
std::string FolderNoteLine(const TNotedFile& file);

// The note kept in a file. False, or nullopt, when it cannot be written or read as written (a name
// that is no file name of one folder among them); read while others may still write to it, or have
// it deleted once they close it.
bool WriteFolderNote(const TFolderNote& note, const std::wstring& path);
std::optional<TFolderNote> ReadFolderNote(const std::wstring& path);
} // namespace NSVantleApp
