#pragma once
// While it lives, the shell hands over a long path for one listed file as the platform hands over
// a path longer than the buffer it is given: cut to fit, with success.
#include "base/UTF16String.h"
#include "base/Win32Calls.h"

#include <algorithm>

namespace NSTestSupport
{
class CCutShellPath
{
public:
    // The file whose path the shell hands over as standIn is given longPath in its place.
    CCutShellPath(const NSTextPackage::TUTF16String& standIn, const NSTextPackage::TUTF16String& longPath)
        : fOverride(Calls(standIn, longPath))
    {
    }

private:
    static TWin32Calls Calls(const NSTextPackage::TUTF16String& standIn, const NSTextPackage::TUTF16String& longPath)
    {
        sStandIn = standIn;
        sLongPath = longPath;
        TWin32Calls calls = RealWin32Calls();
        calls.StrRetToBufW = &CutStrRetToBufW;
        return calls;
    }

    static HRESULT WINAPI CutStrRetToBufW(STRRET* answer, PCUITEMID_CHILD id, LPWSTR buffer, UINT size)
    {
        const HRESULT result = RealWin32Calls().StrRetToBufW(answer, id, buffer, size);
        if (SUCCEEDED(result) && size > 0 && NSTextPackage::FromWide(buffer) == sStandIn)
        {
            const std::size_t kept = std::min<std::size_t>(sLongPath.size(), size - 1);
            std::copy(sLongPath.begin(), sLongPath.begin() + std::ptrdiff_t(kept), buffer);
            buffer[kept] = 0;
        }
        return result;
    }

    static inline NSTextPackage::TUTF16String sStandIn;
    static inline NSTextPackage::TUTF16String sLongPath;
    CWin32CallsOverride fOverride;
};
} // namespace NSTestSupport
