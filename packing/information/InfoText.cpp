#include "packing/information/InfoText.h"

#include "base/TextCase.h"
#include "base/TextConversions.h"
#include "base/VersionNumbers.h"
#include "base/Media.h"
#include "packing/information/TextEncoding.h"

#include <algorithm>
#include <string>

namespace NSVantlePacking
{
namespace
{
using NSTextPackage::TUTF16String;

struct TInfoEntry
{
    TUTF16String fKey;
    TUTF16String fValue;
};

// The first position from `from` on whose unit ends the run (the text's size when none does).
template <class TEnds> std::size_t FindRunEnd(const TUTF16String& text, std::size_t from, TEnds ends)
{
    while (from < text.size() && !ends(text[from]))
        ++from;
    return from;
}

bool IsLineBreak(u16 c)
{
    return c == u'\n' || c == u'\r';
}

// One pass over the text, each key and value taken as runs of units rather than unit by unit
// (a file of 1 MiB may be one key). There is no escape: a value ends at its first quote after the
// opening one. An entry the text ends inside of is dropped.
std::vector<TInfoEntry> ScanEntries(const TUTF16String& text)
{
    std::vector<TInfoEntry> entries;
    std::size_t i = 0;
    while (i < text.size())
    {
        const u16 c = text[i];
        if (c == u'\t' || IsLineBreak(c) || c == u' ' || (c == 0xFEFF && i == 0))
        {
            ++i;
            continue;
        }
        // A key starts with any other unit and runs to a line break, a blank or "=".
        const std::size_t keyEnd =
            FindRunEnd(text, i + 1, [](u16 unit) { return IsLineBreak(unit) || unit == u' ' || unit == u'='; });
        const std::size_t open = FindRunEnd(text, keyEnd + 1, [](u16 unit) { return unit == u'"'; });
        const std::size_t close = FindRunEnd(text, open + 1, [](u16 unit) { return unit == u'"'; });
        if (keyEnd >= text.size() || open >= text.size() || close >= text.size())
            break;
        TInfoEntry entry;
        entry.fKey.assign(text, i, keyEnd - i);
        // Line breaks inside a value are dropped.
        for (std::size_t run = open + 1; run < close;)
        {
            const std::size_t runEnd = std::min(FindRunEnd(text, run, IsLineBreak), close);
            entry.fValue.append(text, run, runEnd - run);
            run = runEnd + 1;
        }
        entries.push_back(std::move(entry));
        i = close + 1;
    }
    return entries;
}

TUTF16String Text(const char* ascii)
{
    return NSTextPackage::ASCIIToUTF16(ascii, 0);
}

u8 ParseBoolean(const TUTF16String& value)
{
    return NSTextPackage::ToUpper(value) == Text("YES") ? 1 : 0;
}

// Every non-empty piece between commas, blanks kept.
void AppendListPieces(const TUTF16String& value, std::vector<TUTF16String>& list)
{
    std::size_t position = 0;
    while (position < value.size())
    {
        std::size_t comma = value.find(u',', position);
        if (comma == TUTF16String::npos)
            comma = value.size();
        if (comma > position)
            list.push_back(value.substr(position, comma - position));
        position = comma + 1;
    }
}

struct TInfoTexts
{
    TUTF16String fName;
    TUTF16String fURL;
    TUTF16String fComments;
    TUTF16String fCopyright;
    NSFerrant::TVersion fVersion{1, 0, 0};
};

void ApplyEntry(const TUTF16String& key, const TUTF16String& value, TInfoTexts& texts,
                SPackSettings& settings)
{
    if (key == Text("NAME"))
        texts.fName = value;
    else if (key == Text("URL"))
        texts.fURL = value;
    else if (key == Text("COMMENTS"))
        texts.fComments = value;
    else if (key == Text("COPYRIGHT"))
        texts.fCopyright = value;
    else if (key == Text("VERSION"))
        texts.fVersion = NSFerrant::ParseVersion(value);
    else if (key == Text("PROHIBITED_DEVICES"))
        AppendListPieces(value, settings.fProhibitedDevices);
    else if (key == Text("WARN_ABOUT_PROHIBITED_DEVICES"))
        settings.fWarnAboutProhibitedDevices = ParseBoolean(value);
    else if (key == Text("SKIP_PROHIBITED_DEVICES"))
        settings.fSkipProhibitedDevices = ParseBoolean(value);
    else if (key == Text("WARN_ABOUT_UNUSED_SAMPLES"))
        settings.fWarnAboutUnusedSamples = ParseBoolean(value);
    else if (key == Text("SKIP_UNUSED_SAMPLES"))
        settings.fSkipUnusedSamples = ParseBoolean(value);
    else if (key == Text("PROPAGATE_SAMPLE_SKIPPING_TO_PATCHES_AND_SONGS"))
        settings.fPropagateSampleSkipping = ParseBoolean(value);
    else if (key == Text("SKIP_ITEM"))
        settings.fSkipItems.push_back(value);
}
} // namespace

TUTF16String TrimText(const TUTF16String& text)
{
    const auto trailing = [](u16 c) { return c == 0 || IsLineBreak(c); };
    const auto blank = [](u16 c) { return c == u' ' || c == u'\t'; };
    std::size_t length = text.size();
    for (;;)
    {
        while (length > 0 && trailing(text[length - 1]))
            --length;
        // Blanks after the last line break make a line of their own, no part of the text; those
        // that end a line of text are kept.
        std::size_t lineStart = length;
        while (lineStart > 0 && blank(text[lineStart - 1]))
            --lineStart;
        if (lineStart == length || lineStart == 0 || !IsLineBreak(text[lineStart - 1]))
            return text.substr(0, length);
        length = lineStart;
    }
}

CVantleInfo ParseInfoText(NSFerrant::CMedia& media, SPackSettings& settings)
{
    const TUTF16String text = ReadInformationText(media, SniffTextEncoding(media));
    media.fPosition = media.GetSize();

    TInfoTexts texts;
    for (const TInfoEntry& entry : ScanEntries(text))
        ApplyEntry(NSTextPackage::ToUpper(TrimText(entry.fKey)), TrimText(entry.fValue), texts, settings);
    return CVantleInfo(texts.fName, texts.fComments, texts.fURL, texts.fCopyright, texts.fVersion);
}
} // namespace NSVantlePacking
