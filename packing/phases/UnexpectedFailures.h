#pragma once
// A failure that none of the pack's own alerts names still ends the pack with an alert that gives
// its cause: its kind in words, and the file or folder it names when it names one.
#include "base/UTF16String.h"
#include "filelib/WinFileRefusals.h"

#include <exception>

namespace NSVantlePacking
{
// "an internal error", "a read failure at “Z:\Bank\Kick.aif”" ...; null for a failure that is no
// std::exception. A lack of memory names nothing.
NSTextPackage::TUTF16String DescribeUnexpectedFailure(const std::exception* failure);
// A file in the output folder that refused to give way to the pack's own of its name, with why:
// "the file “Z:\Out\Bank.vtl”, which cannot be replaced as it is read-only". kNone: the system
// refused, saying no more.
NSTextPackage::TUTF16String DescribeFileNotReplaced(const NSTextPackage::TUTF16String& path, EFileRefusal refusal);
} // namespace NSVantlePacking
