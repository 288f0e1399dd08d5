#pragma once
// The text encodings of the source folder's information files: which one a file declares, and
// its bytes decoded into UTF-16.
#include "base/FixedName.h"
#include "base/Types.h"
#include "base/UTF16String.h"

#include <string>

namespace NSFerrant
{
class CMedia;
}

namespace NSVantlePacking
{
enum ETextEncoding : u32
{
    kTextWindowsLatin = 57, // code page 1252, the default
    kTextUTF8 = 58,
    kTextUTF16BigEndian = 59,
    kTextUTF16LittleEndian = 60,
};

// Looks only at the first bytes, read from offset 0; the media's position is neither used nor
// moved. A byte-order mark decides, else the text CHARACTER_ENCODING="UTF-8" (or "UTF-16")
// written in any letter case in the file's own encoding at its very start.
ETextEncoding SniffTextEncoding(NSFerrant::CMedia& media);

// Information files are small by nature; a larger one is refused rather than read in part, as
// whatever it lists past the bound (an item to skip) would be lost without a word.
constexpr i64 kLargestInformationFile = i64(1) << 20;
// The key of the integer property, kLargestInformationFile, that the failure of a larger
// information file carries, so that its alert can say what the bound is.
NSQuorral::TFixedName GetInformationFileLimitKey(); // "informationfilelimit"

// Never fails: a byte sequence that is no character in the encoding (malformed UTF-8, an
// unpaired UTF-16 surrogate) becomes U+FFFD. A byte-order mark is kept as U+FEFF; an odd last
// byte of UTF-16 is ignored.
NSTextPackage::TUTF16String DecodeText(const std::string& bytes, ETextEncoding encoding);

// The file's bytes from offset 0; the media's position is neither used nor moved. A file of more
// than kLargestInformationFile bytes is XRead, carrying the bound.
std::string ReadInformationFileBytes(NSFerrant::CMedia& media);

// The file's text: its bytes (ReadInformationFileBytes) decoded, up to the first DOS end-of-file
// character (U+001A) wherever it stands. An old DOS editor ends a file with it and may leave
// blanks or the rest of an older text after it, none of which its writer meant; the C runtime's
// text mode reads a file only up to that byte as well.
NSTextPackage::TUTF16String ReadInformationText(NSFerrant::CMedia& media, ETextEncoding encoding);
} // namespace NSVantlePacking
