#include "content/package/EntryPath.h"

#include "content/package/PackageFailures.h"

#include <algorithm>

void CheckEntryPathDepth(NSTextPackage::TUTF16View rowName)
{
    // n separators join n folder names and the file's name.
    const auto separators = std::count(rowName.begin(), rowName.end(), kEntryPathSeparator);
    if (std::size_t(separators) > kDeepestEntryPath)
        ThrowPackageFormatViolation();
}
