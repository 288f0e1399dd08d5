#include "filelib/FileURLs.h"

#include "base/Quorral.h"
#include "base/TextConversions.h"

#include <algorithm>

namespace NSFileLibSupport
{
namespace
{
const char kURLScheme[] = "file://";
// This is 7, since sizeof also counts the terminating zero.
const std::size_t kURLSchemeBytes = sizeof(kURLScheme) - 1;
} // namespace

std::string FileURLOfWinPath(const NSTextPackage::TUTF16String& path)
{
    return kURLScheme + NSTextPackage::UTF16ToUTF8(path);
}

bool IsFileURL(const std::string& url)
{
    return url.size() > kURLSchemeBytes && url.compare(0, kURLSchemeBytes, kURLScheme) == 0 &&
           url.find('\0') == std::string::npos;
}

NSTextPackage::TUTF16String WinPathOfFileURL(const std::string& url)
{
    if (url.size() <= kURLSchemeBytes)
        NSQuorral::Throw<NSQuorral::XNotFound>();
    std::string rest = url.substr(kURLSchemeBytes);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return NSTextPackage::UTF8ToUTF16(rest);
}
} // namespace NSFileLibSupport
