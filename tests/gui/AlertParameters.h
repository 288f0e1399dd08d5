#pragma once
// Parameters an alert shows exactly as they are: placeholders of their own, brackets and
// backslashes of the alert text's syntax, nothing at all, and paths that hold them.
#include <string>

inline const std::u16string kAlertParameters[] = {
    u"",
    u"^0",
    u"^1",
    u"^",
    u"[",
    u"]",
    u"\\",
    u"[OK]",
    u"\\[Replace]x\\",
    u"C:\\Music\\Take^1.wav",
    u"C:\\Music\\[old]\\Take ^0 ^12.wav",
};
