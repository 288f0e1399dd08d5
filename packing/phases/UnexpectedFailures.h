#pragma once
// A failure that none of the pack's own alerts names still ends the pack with an alert that gives
// its cause: its kind in words, and the file or folder it names when it names one.
#include "base/UTF16String.h"

#include <exception>

namespace NSVantlePacking
{
// "an internal error", "a read failure at “Z:\Bank\Kick.aif”" ...; null for a failure that is no
// std::exception. A lack of memory names nothing.
NSTextPackage::TUTF16String DescribeUnexpectedFailure(const std::exception* failure);
} // namespace NSVantlePacking
