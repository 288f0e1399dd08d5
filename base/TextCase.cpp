#include "base/TextCase.h"

#include <windows.h>

#include "base/TextFailure.h"

#include <array>

namespace NSTextPackage
{
namespace
{
using TCaseMapping = DWORD(WINAPI*)(LPWSTR, DWORD);
using TCaseTable = std::array<u16, 0x10000>;

constexpr u16 kFirstSurrogate = 0xD800;
constexpr u16 kLastSurrogate = 0xDFFF;

// Every unit's case as the platform maps it, learnt in one call over every unit but the
// surrogates, which no pair can then be made of.
TCaseTable MakeCaseTable(TCaseMapping mapping)
{
    TCaseTable table;
    TUTF16String units;
    units.reserve(table.size());
    for (u32 unit = 0; unit < table.size(); ++unit)
    {
        table[unit] = u16(unit);
        if (unit != 0 && (unit < kFirstSurrogate || unit > kLastSurrogate))
            units.push_back(u16(unit));
    }
    TUTF16String mapped = units;
    const DWORD length = DWORD(CheckedPlatformLength(mapped.size()));
    if (mapping(reinterpret_cast<wchar_t*>(mapped.data()), length) != length)
        ThrowTextFailure(std::exception());
    for (std::size_t i = 0; i < units.size(); ++i)
        table[units[i]] = mapped[i];
    return table;
}

// A failure to learn a table leaves it unmade: the next call tries again.
const TCaseTable& UpperTable()
{
    static const TCaseTable table = MakeCaseTable(CharUpperBuffW);
    return table;
}

const TCaseTable& LowerTable()
{
    static const TCaseTable table = MakeCaseTable(CharLowerBuffW);
    return table;
}

TUTF16String MapCase(const TUTF16String& text, const TCaseTable& table)
{
    TUTF16String result = text;
    for (u16& unit : result)
        unit = table[unit];
    return result;
}
} // namespace

TUTF16String ToUpper(const TUTF16String& text)
{
    return text.empty() ? text : MapCase(text, UpperTable());
}

TUTF16String ToLower(const TUTF16String& text)
{
    return text.empty() ? text : MapCase(text, LowerTable());
}

u16 ToUpperUnit(u16 unit)
{
    return UpperTable()[unit];
}
} // namespace NSTextPackage
