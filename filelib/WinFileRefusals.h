#pragma once
// Why a file does not give way to a new file of its name: what a program that replaces or deletes
// it can tell the user, rather than the system's bare refusal.
#include "base/UTF16String.h"

enum class EFileRefusal
{
    kNone,
    kOpenElsewhere,
    kReadOnly,
    kAccessRefused,
    kFolderRefuses, // the folder it is in takes no new file: the file is not at fault
};

// As far as the system tells before trying, without changing the file: read-only, or open
// elsewhere without sharing its deletion. kNone for a file that would give way, or is not there.
EFileRefusal WinWhyFileCannotBeReplaced(const NSTextPackage::TUTF16String& filePath);
// For a file that the system refused to replace or delete: also open elsewhere sharing its
// deletion, its folder refusing, and else an access refused. kNone when no file is there.
EFileRefusal WinWhyFileWasNotReplaced(const NSTextPackage::TUTF16String& filePath);
// Whether the folder (its path ending in "\") refuses a new file, as one no one may change or one
// on a write-protected drive does. Under Wine neither shows but in the refusal, so a file is made
// there, hidden, under a name of this thread's own, and goes as it is closed.
bool WinDoesFolderRefuseNewFiles(const NSTextPackage::TUTF16String& folderPath);
