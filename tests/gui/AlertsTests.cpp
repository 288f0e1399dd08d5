// Alert texts, their descriptor and their answers, against the real GUI library answering
// headless.
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "base/TextConversions.h"
#include "gui/Alerts.h"
#include "tests/gui/AlertParameters.h"
#include "tests/gui/HeadlessTrellis.h"
#include "tests/support/TextLiterals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using NSTextPackage::TUTF16String;

// Copies the literal unit by unit, char16_t to u16, with no conversion, so a character such as
// U+2026 stays the one unit the expectations compare.
TUTF16String Text(const std::u16string& text)
{
    return TUTF16String(text.begin(), text.end());
}

// Reads up to the first zero unit, so the field must hold a terminator. What lies behind that
// terminator goes unseen here, which is why the descriptor test below looks at the raw bytes as
// well.
TUTF16String FieldOf(const u16 (&field)[1024])
{
    return TUTF16String(field);
}

// Runs the parser alone, with no library or placeholders involved, first over texts with their
// expected parts and then over texts that must throw std::invalid_argument.
TEST(AlertText, ParsesEveryPartOrRefusesTheText)
{
    struct Case
    {
        std::u16string text;
        std::u16string kind, title, message;
        std::vector<std::u16string> buttons;
    };
    const Case kValid[] = {
        {u"[NOTE][Pack complete]Done.[OK]", u"NOTE", u"Pack complete", u"Done.", {u"OK"}},
        {u"[STOP]Unknown exception.[OK]", u"STOP", u"", u"Unknown exception.", {u"OK"}},
        {u"[WARN][T]M[Cancel][Replace]", u"WARN", u"T", u"M", {u"Cancel", u"Replace"}},
        {u"[NONE][]M[A][B][C]", u"NONE", u"", u"M", {u"A", u"B", u"C"}},
        // Escapes in title, message and buttons; text between and after buttons joins the message.
        {u"[NOTE][a\\]b\\\\]m\\[x\\][O\\]K]between[B]after", u"NOTE", u"a]b\\", u"m[x]betweenafter", {u"O]K", u"B"}},
        // An untitled message that starts with an escape.
        {u"[STOP]\\[X\\][OK]", u"STOP", u"", u"[X]", {u"OK"}},
        {u"[WARN][T][OK]", u"WARN", u"T", u"", {u"OK"}},
        {u"[XXXX]M[OK]", u"XXXX", u"", u"M", {u"OK"}}, // the kind's value is the caller's to check
    };
    for (const Case& c : kValid)
    {
        // Narrows each unit to a char for the failure message, which loses nothing because the
        // texts in the table are plain ASCII.
        const std::string label(c.text.begin(), c.text.end());
        TUTF16String kind, title, message;
        std::vector<TUTF16String> buttons;
        ParseAlertText(Text(c.text), kind, title, message, buttons);
        EXPECT_EQ(kind, Text(c.kind)) << label;
        EXPECT_EQ(title, Text(c.title)) << label;
        EXPECT_EQ(message, Text(c.message)) << label;
        // Must stop the test on a mismatch, since the loop below indexes both lists with one
        // counter and would run past the shorter one.
        ASSERT_EQ(buttons.size(), c.buttons.size()) << label;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i], Text(c.buttons[i])) << label;
    }
    // In order: nothing at all, a kind without its opening bracket, kinds of three and of five
    // letters, a title and a button left open, a closing bracket that an escape turns into text, a
    // title but no button, an escape with nothing after it, and a kind left open.
    const std::u16string kMalformed[] = {
        u"", u"NOTE]M[OK]", u"[NOT]M[OK]", u"[NOTES]M[OK]", u"[NOTE][Title without end", u"[NOTE]M[OK",
        u"[NOTE]M[OK\\]", u"[NOTE][T]No button", u"[NOTE]M\\", u"[NOTE",
    };
    for (const std::u16string& text : kMalformed)
    {
        TUTF16String kind, title, message;
        std::vector<TUTF16String> buttons;
        EXPECT_THROW(ParseAlertText(Text(text), kind, title, message, buttons), std::invalid_argument)
            << std::string(text.begin(), text.end());
    }
}

// Expansion has to escape what it inserts and parsing has to undo exactly that. Inserted raw, the
// [b] inside the parameter would read as a button of its own, so both the message and the count of
// one button would be wrong.
TEST(AlertText, AnEscapedParameterReadsBackUnchanged)
{
    const TUTF16String parameter = Text(u"a[b]\\c]");
    TUTF16String kind, title, message;
    std::vector<TUTF16String> buttons;
    ParseAlertText(ExpandAlertText(Text(u"[NOTE]^0[OK]"), {parameter}), kind, title, message, buttons);
    EXPECT_EQ(message, parameter);
    EXPECT_EQ(buttons.size(), 1u);
}

// Answers count from the last button backwards: 564 is the last, 565 the one before it, 566 the
// third from the end. Any other number tried here, the neighbours 563 and 567 included, falls back
// to the last button.
TEST(AlertAnswers, LibraryAnswersMapToTheButtonCodes)
{
    EXPECT_EQ(NSTrellisUtils::MapAlertAnswer(564), kAlertLastButton);
    EXPECT_EQ(NSTrellisUtils::MapAlertAnswer(565), kAlertNextToLastButton);
    EXPECT_EQ(NSTrellisUtils::MapAlertAnswer(566), kAlertThirdToLastButton);
    for (const u32 other : {0u, 563u, 567u, kTrellisOK})
        EXPECT_EQ(NSTrellisUtils::MapAlertAnswer(other), kAlertLastButton) << other;
}

using AlertsTest = HeadlessTrellisTest;

// Pins the layout by byte offset instead of by member, so a changed field size, order or padding
// shows. The text fields start at 8 and take 1024 units of two bytes each: title 8, message 2056,
// then buttons at 4104, 6152 and 8200.
TEST_F(AlertsTest, TheDescriptorHoldsOperationIconAndZeroTerminatedFields)
{
    ASSERT_EQ(TrellisHeadless_QueueAlertAnswer(565), kTrellisOK);
    // ShowAlert returns the library's own number, here the queued 565, which is a valid answer
    // because the alert has two buttons.
    EXPECT_EQ(ShowAlert(GetTrellisInterface(), kAlertTwoButtons, kAlertIconWarning, Text(u"Title"), Text(u"Msg"),
                        Text(u"No"), Text(u"Yes"), {}),
              565u);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    const TAlertDescriptor& alert = records[0].fAlert;
    const u8* bytes = reinterpret_cast<const u8*>(&alert);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 14001);
    EXPECT_EQ(bytes[4], 26);
    // Joins two bytes with the low one first, the order in which the descriptor holds its units.
    const auto unitAt = [&](std::size_t offset) { return u16(bytes[offset] | bytes[offset + 1] << 8); };
    EXPECT_EQ(unitAt(8), u'T');
    // "Title" has five units, so its terminator is the sixth, at byte 18. The loop below starts
    // right behind it, at byte 20.
    EXPECT_EQ(unitAt(8 + 2 * 5), 0);
    EXPECT_EQ(unitAt(2056), u'M');
    EXPECT_EQ(unitAt(4104), u'N');
    EXPECT_EQ(unitAt(6152), u'Y');
    // The third button was passed empty, so its field begins with its terminator.
    EXPECT_EQ(unitAt(8200), 0);
    // Zeroed first: nothing after a field's terminator.
    for (std::size_t offset = 8 + 2 * 6; offset < 2056; ++offset)
        ASSERT_EQ(bytes[offset], 0) << offset;
    EXPECT_EQ(records[0].fAnswer, 565u);
}

// A field of 1024 units holds 1023 of text and a terminator: 1023 must pass in title, message and
// button alike, and 1024 must throw.
TEST_F(AlertsTest, ShowAlertRefusesAFieldOverItsRoomBeforeShowingIt)
{
    const TUTF16String full(1023, u'x');
    const TUTF16String over(1024, u'x');
    EXPECT_EQ(ShowAlert(GetTrellisInterface(), kAlertOneButton, kAlertIconNote, full, full, full, {}, {}), 564u);
    EXPECT_THROW(ShowAlert(GetTrellisInterface(), kAlertOneButton, kAlertIconNote, full, over, Text(u"OK"), {}, {}),
                 std::invalid_argument);
    // The overlong text is the third button of an alert that shows one, so a field is measured
    // even when the operation leaves it unused.
    EXPECT_THROW(ShowAlert(GetTrellisInterface(), kAlertOneButton, kAlertIconNote, {}, {}, {}, {}, over),
                 std::invalid_argument);
    // The one record belongs to the first call; the two refused ones did not reach the library.
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(AlertsTest, AnswersOfOneTwoAndThreeButtons)
{
    struct Case
    {
        std::u16string text;
        u32 queued;
        u32 expected;
    };
    // The same number means a different button as their count changes: 565 is Cancel of the two,
    // but B of the three.
    const Case kCases[] = {
        {u"[NOTE]One[OK]", 564, kAlertLastButton},
        {u"[WARN]Two[Cancel][Replace]", 564, kAlertLastButton},
        {u"[WARN]Two[Cancel][Replace]", 565, kAlertNextToLastButton},
        {u"[NONE]Three[A][B][C]", 564, kAlertLastButton},
        {u"[NONE]Three[A][B][C]", 565, kAlertNextToLastButton},
        {u"[NONE]Three[A][B][C]", 566, kAlertThirdToLastButton},
    };
    for (const Case& c : kCases)
    {
        // Queues one answer for the one alert of this round, so nothing is left over for the next
        // case.
        ASSERT_EQ(TrellisHeadless_QueueAlertAnswer(c.queued), kTrellisOK);
        EXPECT_EQ(NSTrellisUtils::DoAlertText(Text(c.text)), c.expected) << c.queued;
    }
    // An answer that names no button of the alert is the test's mistake, reported as such.
    ASSERT_EQ(TrellisHeadless_QueueAlertAnswer(566), kTrellisOK);
    EXPECT_THROW(NSTrellisUtils::DoAlertText(Text(u"[WARN]Two[Cancel][Replace]")), NSQuorral::XIllegalCallSequence);
}

TEST_F(AlertsTest, TheAnswererRecordsEveryAlertAndAnswersTheDefaultWhenItsQueueIsEmpty)
{
    // One answer for three alerts: the first takes it, and the other two get the default 564.
    ASSERT_EQ(TrellisHeadless_QueueAlertAnswer(565), kTrellisOK);
    EXPECT_EQ(NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(128, 20), Text(u"Song.mid")), kAlertNextToLastButton);
    EXPECT_EQ(NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(128, 5), Text(u"12")), kAlertLastButton);
    EXPECT_EQ(NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(128, 19)), kAlertLastButton);

    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fKind, kHeadlessAlert);
    EXPECT_EQ(records[0].fAlert.fOperation, kAlertTwoButtons);
    EXPECT_EQ(records[0].fAlert.fIcon, kAlertIconWarning);
    EXPECT_EQ(FieldOf(records[0].fAlert.fTitle), Text(u"File already exists"));
    EXPECT_EQ(FieldOf(records[0].fAlert.fMessage),
              Text(u"The file \u201cSong.mid\u201d already exists, do you want to replace it?"));
    EXPECT_EQ(FieldOf(records[0].fAlert.fButtons[0]), Text(u"Cancel"));
    EXPECT_EQ(FieldOf(records[0].fAlert.fButtons[1]), Text(u"Replace"));
    EXPECT_EQ(records[0].fAnswer, 565u);

    EXPECT_EQ(records[1].fAlert.fOperation, kAlertOneButton);
    EXPECT_EQ(records[1].fAlert.fIcon, kAlertIconNote);
    EXPECT_EQ(FieldOf(records[1].fAlert.fMessage),
              Text(u"The Vantle file has been packed successfully! 12 files were added."));
    EXPECT_EQ(records[1].fAnswer, 564u);
    // Nothing queued: the last button, as Enter would choose.
    EXPECT_EQ(FieldOf(records[2].fAlert.fButtons[1]), Text(u"Cancel Packing"));
    EXPECT_EQ(records[2].fAnswer, 564u);

    // Turning it on again starts afresh.
    ASSERT_EQ(TrellisHeadless_QueueAlertAnswer(565), kTrellisOK);
    // The 565 queued just above has to go along with the records. Were it kept, the alert below
    // would answer with the next to last button.
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(NSTrellisUtils::DoAlertText(Text(u"[WARN]Two[Cancel][Replace]")), kAlertLastButton);
}

TEST_F(AlertsTest, ParametersAreShownAsWrittenAndCannotAddButtons)
{
    // Holds a whole button and ends in a backslash. Unescaped, that backslash would swallow the
    // bracket that opens [OK] in the second alert.
    const TUTF16String hostile = Text(u"\\[Replace]x\\");
    NSTrellisUtils::DoAlertText(Text(u"[STOP]^0 and ^1[OK]"), {hostile, Text(u"]")});
    NSTrellisUtils::DoAlertText(Text(u"[STOP][^0]^0[OK]"), {hostile});
    // Placeholders without a parameter vanish.
    NSTrellisUtils::DoAlertText(Text(u"[STOP]a^3b[OK]"), {});
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(FieldOf(records[0].fAlert.fMessage), hostile + Text(u" and ]"));
    // Still a single button: the [Replace] inside the parameter was not counted.
    EXPECT_EQ(records[0].fAlert.fOperation, kAlertOneButton);
    EXPECT_EQ(FieldOf(records[1].fAlert.fTitle), hostile);
    EXPECT_EQ(FieldOf(records[1].fAlert.fMessage), hostile);
    EXPECT_EQ(FieldOf(records[2].fAlert.fMessage), Text(u"ab"));
}

// A parameter is shown exactly as it is, wherever it stands: right after the kind (empty, it
// must not make the button a title), in the title, the message and a button.
TEST_F(AlertsTest, AParameterIsShownExactlyAsItIsWhateverItHolds)
{
    for (const std::u16string& parameter : kAlertParameters)
    {
        const TUTF16String p = Text(parameter);
        SCOPED_TRACE(NSTextPackage::UTF16ToUTF8(p));
        // Clears the records of the previous parameter, so the count of two below holds in each
        // round.
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        // With the empty parameter the expanded text must not become [STOP][OK], which would parse
        // as a title without a button.
        EXPECT_EQ(NSTrellisUtils::DoAlertText(Text(u"[STOP]^0[OK]"), {p}), kAlertLastButton);
        // Inserted text must not be expanded again: for the parameter ^1 the message has to read
        // "^1 and ^1".
        NSTrellisUtils::DoAlertText(Text(u"[WARN][^0]^0 and ^1[Keep ^1][OK]"), {p, p});
        const auto records = Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(FieldOf(records[0].fAlert.fTitle), TUTF16String());
        EXPECT_EQ(FieldOf(records[0].fAlert.fMessage), p);
        EXPECT_EQ(records[0].fAlert.fOperation, kAlertOneButton);
        EXPECT_EQ(FieldOf(records[0].fAlert.fButtons[0]), Text(u"OK"));
        EXPECT_EQ(FieldOf(records[1].fAlert.fTitle), p);
        EXPECT_EQ(FieldOf(records[1].fAlert.fMessage), p + Text(u" and ") + p);
        EXPECT_EQ(records[1].fAlert.fOperation, kAlertTwoButtons);
        EXPECT_EQ(FieldOf(records[1].fAlert.fButtons[0]), Text(u"Keep ") + p);
        EXPECT_EQ(FieldOf(records[1].fAlert.fButtons[1]), Text(u"OK"));
    }
}

// Here the text is shortened, whereas ShowAlert itself throws on an overlong field. The message
// keeps its beginning and fills the field: 1022 units of text and the ellipsis make 1023, and the
// terminator takes the last.
TEST_F(AlertsTest, AParameterTooLongForTheMessageIsCutWithAnEllipsis)
{
    const TUTF16String path(3000, u'p');
    NSTrellisUtils::DoAlert(NSFerrant::MakeAlertID(128, 8), path);
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    const TUTF16String message = FieldOf(records[0].fAlert.fMessage);
    ASSERT_EQ(message.size(), 1023u);
    EXPECT_EQ(message.substr(0, 10), Text(u"The file \u201c"));
    EXPECT_EQ(message.back(), u'\u2026');
    EXPECT_EQ(FieldOf(records[0].fAlert.fTitle), Text(u"Bad format"));
}

// [INFO] has four letters, which is enough for ParseAlertText, as its XXXX case shows, so the
// kind's value is refused in DoAlertText. Four buttons are one more than the descriptor has fields
// for.
TEST_F(AlertsTest, MalformedAlertsThrowBeforeAnythingIsShown)
{
    for (const std::u16string text : {u"[INFO]Kind[OK]", u"[STOP]No button", u"[STOP]Four[A][B][C][D]",
                                      u"[STOP][Open title", u"[STOP]Open button[OK", u""})
    {
        EXPECT_THROW(NSTrellisUtils::DoAlertText(Text(text)), std::invalid_argument)
            << std::string(text.begin(), text.end());
    }
    EXPECT_TRUE(Records().empty());
}

// Calls RunAlert directly, past the checks of ShowAlert and DoAlertText, to show that the library
// makes its own.
TEST_F(AlertsTest, TheLibraryRefusesADescriptorItCannotShow)
{
    NSTrellisUtils::CAlertResultListener listener;
    auto alert = std::make_unique<TAlertDescriptor>();
    // Zeroing leaves the title, the message and the third button empty but terminated, so just the
    // fields under test need setting.
    std::memset(alert.get(), 0, sizeof(TAlertDescriptor));
    alert->fOperation = kAlertTwoButtons;
    alert->fIcon = kAlertIconNote;
    alert->fButtons[0][0] = u'A';
    alert->fButtons[1][0] = u'B';
    ITrellis* trellis = GetTrellisInterface();
    // The unspoiled descriptor must be accepted first; otherwise the refusals below could stem
    // from something other than the one field each case changes.
    EXPECT_EQ(trellis->RunAlert(nullptr, 1, alert.get(), &listener), kTrellisOK);
    EXPECT_EQ(listener.fAnswer, 564u);

    struct Case
    {
        const char* what;
        void (*spoil)(TAlertDescriptor&);
    };
    const Case kCases[] = {
        {"operation", [](TAlertDescriptor& a) { a.fOperation = 14002; }},
        {"icon", [](TAlertDescriptor& a) { a.fIcon = 27; }},
        {"unterminated message", [](TAlertDescriptor& a) { std::fill(std::begin(a.fMessage), std::end(a.fMessage), u16('m')); }},
        {"missing button", [](TAlertDescriptor& a) { a.fButtons[1][0] = 0; }},
    };
    for (const Case& c : kCases)
    {
        // A fresh copy each round keeps one case's damage out of the next.
        TAlertDescriptor spoiled = *alert;
        c.spoil(spoiled);
        EXPECT_EQ(trellis->RunAlert(nullptr, 1, &spoiled, &listener), kTrellisInvalidArgument) << c.what;
    }
    EXPECT_EQ(trellis->RunAlert(nullptr, 0, alert.get(), &listener), kTrellisInvalidArgument);
    EXPECT_EQ(trellis->RunAlert(nullptr, 1, alert.get(), nullptr), kTrellisInvalidArgument);
    // The one record is the accepted alert; a refused call leaves none.
    EXPECT_EQ(Records().size(), 1u);
}
} // namespace
