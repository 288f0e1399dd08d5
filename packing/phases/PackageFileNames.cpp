/*
 * Derives the names of the files a pack puts in the output folder. The package's NAME is first
 * made a valid file name and given its extension; the temporary, log and lock names are then built
 * from that file name alone. The same input gives the same name, so separate steps, and a later
 * pack, find the same files without passing names around.
 */
#include "packing/phases/PackageFileNames.h"

#include "base/FileLibStatus.h"
#include "base/TextCase.h"
#include "base/TextConversions.h"
#include "content/package/VantleInfo.h"
#include "filelib/FileLibAccess.h"

#include <algorithm>
#include <vector>

namespace NSVantlePacking
{
namespace
{
constexpr std::size_t kNameBufferUnits = 1024;
const NSTextPackage::TUTF16String kTemporarySuffix = NSTextPackage::FromUTF8(".packing.tmp");
const NSTextPackage::TUTF16String kLockSuffix = NSTextPackage::FromUTF8(".packing.lock");
const NSTextPackage::TUTF16String kPendingLogSuffix = NSTextPackage::FromUTF8(".packing.log");
} // namespace

NSTextPackage::TUTF16String MakeValidFileNameText(const NSTextPackage::TUTF16String& text)
{
    std::vector<u16> buffer(kNameBufferUnits, 0);
    // Copies at most 1023 units, so the last of the 1024 stays zero and ends the text; a longer
    // NAME is cut there.
    std::copy_n(text.begin(), std::min(text.size(), kNameBufferUnits - 1), buffer.begin());
    NSFileLibSupport::ThrowIfFileLibError(NSFileLibSupport::GetFileLib()->MakeValidFileName(buffer.data()));
    NSTextPackage::TUTF16String valid(buffer.data());
    // A result of dots alone, such as "..", would name a folder, so it becomes "_" and the package
    // "_.vtl".
    if (valid.empty() || valid.find_first_not_of(u'.') == NSTextPackage::TUTF16String::npos)
        valid = NSTextPackage::FromUTF8("_");
    return valid;
}

NSTextPackage::TUTF16String MakePackageFileName(const CVantleInfo& info)
{
    return MakeValidFileNameText(info.fName) + NSTextPackage::FromUTF8(".vtl");
}

NSTextPackage::TUTF16String PackageNameOfFile(const NSTextPackage::TUTF16String& fileName)
{
    const NSTextPackage::TUTF16String extension = NSTextPackage::FromUTF8(".vtl");
    // "Foo.VTL" has 7 units, more than the extension's 4, and its lowered end matches, so "Foo" is
    // returned. A file named just ".vtl" stays whole, as nothing would be left of it.
    if (fileName.size() > extension.size() &&
        NSTextPackage::ToLower(fileName.substr(fileName.size() - extension.size())) == extension)
        return fileName.substr(0, fileName.size() - extension.size());
    return fileName;
}

NSTextPackage::TUTF16String MakeTemporaryPackageFileName(const NSTextPackage::TUTF16String& packageFileName)
{
    return NSTextPackage::FromUTF8("~") + packageFileName + kTemporarySuffix;
}

NSTextPackage::TUTF16String MakePendingLogFileName(const NSTextPackage::TUTF16String& packageFileName)
{
    return NSTextPackage::FromUTF8("~") + packageFileName + kPendingLogSuffix;
}

NSTextPackage::TUTF16String MakeLockFileName(const NSTextPackage::TUTF16String& packageFileName)
{
    return NSTextPackage::FromUTF8("~") + packageFileName + kLockSuffix;
}
} // namespace NSVantlePacking
