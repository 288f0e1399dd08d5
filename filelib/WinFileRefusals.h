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
};

// As far as the system tells before trying, without changing the file: read-only, or open
// elsewhere without sharing its deletion. kNone for a file that would give way, or is not there.
EFileRefusal WinWhyFileCannotBeReplaced(const NSTextPackage::TUTF16String& filePath);
// For a file that the system refused to replace or delete: also open elsewhere sharing its
// deletion, and else an access refused. kNone when no file is there.
EFileRefusal WinWhyFileWasNotReplaced(const NSTextPackage::TUTF16String& filePath);
