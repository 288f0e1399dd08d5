#pragma once
// The file library's "file://" URLs: the scheme and a Windows path with "/" for "\"; percent
// escapes are neither written nor decoded. Plain text: nothing is looked at on disk.
#include "base/UTF16String.h"

#include <string>

namespace NSFileLibSupport
{
std::string FileURLOfWinPath(const NSTextPackage::TUTF16String& path);
// Whether the library reads the URL: the scheme and something after it, and no zero byte, at
// which the text the library is handed would end.
bool IsFileURL(const std::string& url);
// The Windows path of a URL, read as the file library reads one: whatever follows the scheme's
// length, "/" taken as "\". XNotFound when nothing follows; malformed UTF-8 is XFormatViolation.
NSTextPackage::TUTF16String WinPathOfFileURL(const std::string& url);
} // namespace NSFileLibSupport
