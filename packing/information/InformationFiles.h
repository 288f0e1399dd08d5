#pragma once
// The special files in the root of a source folder that describe the package instead of being
// packed: the texts NAME.TXT, URL.TXT, COMMENTS.TXT, COPYRIGHT.TXT and VERSION.TXT, the key file
// INFO.TXT and the splash image SPLASH.JPG.
#include "base/UTF16String.h"

class CSourceNode;

namespace NSVantlePacking
{
// The one special file every pack reads.
constexpr char kSplashFileName[] = "SPLASH.JPG";

enum EInformationFile
{
    kNotInformationFile,
    kNameFile,
    kURLFile,
    kCommentsFile,
    kCopyrightFile,
    kVersionFile,
    kInfoFile,
    kSplashFile,
};

// Which special file a file of the source folder of that name is, in any letter case.
EInformationFile ClassifyInformationFileName(const NSTextPackage::TUTF16String& name);
// Which special file the entry is, by its display name.
EInformationFile ClassifyInformationFile(const CSourceNode& node);

// The text of the entry (a shortcut's target), decoded as code page 1252 whatever it declares, up
// to its first DOS end-of-file character and trimmed (TrimText). An entry that cannot be opened is
// XOpen; one of more than kLargestInformationFile bytes XRead.
NSTextPackage::TUTF16String ReadTextFile(const CSourceNode& node);
} // namespace NSVantlePacking
