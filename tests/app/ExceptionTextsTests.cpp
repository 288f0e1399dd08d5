// The responder's texts: one row per class and object type, in the order the classes are tested.
#include "app/ExceptionTexts.h"

#include "base/ExceptionProperty.h"
#include "base/ObjectTypeNames.h"
#include "base/Quorral.h"
#include "base/ResourceID.h"
#include "base/TextConversions.h"
#include "filelib/WinErrors.h"
#include "filelib/WindowsErrorExceptions.h"
#include "gui/AlertText.h"
#include "gui/TrellisInterface.h"
#include "gui/TrellisUtils.h"
#include "tests/support/TextLiterals.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace NSQuorral;
using NSTextPackage::TUTF16String;
using NSVantleApp::DescribeException;

namespace
{
// Checks which alert text DescribeException chooses for an exception. Small factories wrap a throw
// in a function, DescribeThrown runs it and describes what it catches, and the tests compare the
// result with an alert read from the resources or take it apart and check the pieces. The fixture
// creates the Trellis interface before each test and releases it afterwards, so texts are read
// only inside a test body. The table tests look up the expected text by table and index and so
// check the choice; the last test spells the wording out.
constexpr u16 kProgramAlerts = 128;
// The rows find the general file, disk and memory texts in this table; those about the KIV library
// and unknown errors are in table 128.
constexpr u16 kStandardAlerts = 1997;

TUTF16String Alert(u16 table, u16 index)
{
    return NSTrellisUtils::GetResourceText(NSFerrant::MakeAlertID(table, index));
}

// Catching by reference keeps the thrown class, which DescribeException chooses by. A thrower that
// throws nothing returns an empty text, just what the rows with table 0 expect, so the added
// failure is what keeps such a row from passing.
TUTF16String DescribeThrown(const std::function<void()>& thrower)
{
    try
    {
        thrower();
    }
    catch (const std::exception& e)
    {
        return DescribeException(e);
    }
    ADD_FAILURE() << "nothing thrown";
    return TUTF16String();
}

// The lambda keeps the pointer, not the characters, so the name has to outlive it; the callers
// pass string literals.
template <class TException> std::function<void()> About(const char* objectType)
{
    return [objectType] { Throw<TException>("", TFixedName(objectType)); };
}

template <class TException> std::function<void()> Plain()
{
    return [] { Throw<TException>(); };
}

// A resolve failure about an object of the type, with the target id when one is given.
std::function<void()> ResolveFailure(const TFixedName& objectType, std::optional<TPropertyValue> target)
{
    // Captured by value, because the function runs after ResolveFailure has returned and its
    // parameters are gone.
    return [objectType, target]
    {
        CThrowContext context{TThrowSite{}};
        context << XResolve("");
        context.SetTargetObjectType(objectType);
        // An absent target leaves the property unset, which is a case of its own. A target held as
        // text is named in the message, while an integer id such as u64(7) gets the same general
        // alert, 14, as no id.
        if (target)
            context.SetProperty({GetTargetObjectIDKey(), *target});
        ThrowException(context);
    };
}

struct TRow
{
    const char* name;
    std::function<void()> thrower;
    u16 table; // 0: nothing is shown
    u16 index;
};

class ExceptionTexts : public ::testing::Test
{
protected:
    void SetUp() override { CreateTrellisInterface(); }
    void TearDown() override { ReleaseTrellisInterface(); }
};

TEST_F(ExceptionTexts, EachClassAndObjectTypeChoosesItsAlert)
{
    // Several rows pin the order of the class tests: std::invalid_argument and std::domain_error
    // derive from std::logic_error, and std::overflow_error from std::runtime_error, so a base
    // class tested first would take them. With std::logic_error first, "invalid argument" would
    // show 200 instead of 201. The "other" rows give the answer for a class whose object type is
    // absent or matches none of the special ones.
    const TRow rows[] = {
        {"illegal call sequence", Plain<XIllegalCallSequence>(), kProgramAlerts, 201},
        {"invariant corrupt", Plain<XInvariantCorrupt>(), kProgramAlerts, 201},
        {"read", Plain<XRead>(), kStandardAlerts, 8},
        {"not found: file", About<XNotFound>("file"), kStandardAlerts, 4},
        {"not found: shell item", About<XNotFound>("shell_item"), kStandardAlerts, 19},
        {"not found: network", About<XNotFound>("network"), kStandardAlerts, 18},
        {"not found: kiv dll", About<XNotFound>("kiv_dll"), kProgramAlerts, 213},
        {"not found: application", About<XNotFound>("application"), kProgramAlerts, 201},
        {"not found: no type", Plain<XNotFound>(), kStandardAlerts, 4},
        {"create", Plain<XCreate>(), kStandardAlerts, 9},
        {"out of space", Plain<XOutOfSpace>(), kStandardAlerts, 3},
        {"locked", Plain<XLocked>(), kStandardAlerts, 13},
        {"not ready", Plain<XNotReady>(), kStandardAlerts, 16},
        {"permission", Plain<XPermission>(), kStandardAlerts, 17},
        {"resolve: file, integer id", ResolveFailure(GetFileObjectType(), TPropertyValue(u64(7))), kStandardAlerts, 14},
        {"resolve: directory, no id", ResolveFailure(GetDirectoryObjectType(), std::nullopt), kStandardAlerts, 14},
        {"resolve: reference", ResolveFailure(GetReferenceObjectType(), std::nullopt), kProgramAlerts, 201},
        {"resolve: other", ResolveFailure(TFixedName("kiv_file"), std::nullopt), kStandardAlerts, 14},
        {"out of items: file handles", About<XOutOfItems>("file_handle"), kProgramAlerts, 241},
        {"out of items: kiv slices", About<XOutOfItems>("kiv_slice"), kProgramAlerts, 211},
        {"out of items: other", Plain<XOutOfItems>(), kProgramAlerts, 241},
        {"silent abort", Plain<XSilentAbort>(), 0, 0},
        {"open: dll", About<XOpen>("dll"), kProgramAlerts, 250},
        {"open: dll dependants", About<XOpen>("dll_dependants"), kProgramAlerts, 250},
        {"open: shell item", About<XOpen>("shell_item"), kStandardAlerts, 15},
        {"open: kiv dll", About<XOpen>("kiv_dll"), kProgramAlerts, 212},
        {"open: other", Plain<XOpen>(), kProgramAlerts, 240},
        {"too new: kiv dll", About<XVersionTooNew>("kiv_dll"), kProgramAlerts, 215},
        {"too new: kiv file", About<XVersionTooNew>("kiv_file"), kProgramAlerts, 217},
        {"too new: other", Plain<XVersionTooNew>(), kStandardAlerts, 7},
        {"too old: kiv dll", About<XVersionTooOld>("kiv_dll"), kProgramAlerts, 214},
        {"too old: other", Plain<XVersionTooOld>(), kStandardAlerts, 7},
        {"write", Plain<XWrite>(), kStandardAlerts, 9},
        {"unsupported: unicode", About<XUnsupportedFormat>("unicode"), kProgramAlerts, 201},
        {"unsupported: zero loop", About<XUnsupportedFormat>("kiv_file_zeroloop"), kProgramAlerts, 218},
        {"unsupported: other", Plain<XUnsupportedFormat>(), kStandardAlerts, 7},
        {"format: unicode", About<XFormatViolation>("unicode"), 0, 0},
        {"format: sound font", About<XFormatViolation>("sound_font_file_format"), kProgramAlerts, 230},
        {"format: xml", About<XFormatViolation>("xml_format"), kProgramAlerts, 201},
        {"format: audio sample", About<XFormatViolation>("audio_sample"), kStandardAlerts, 23},
        {"format: kiv file", About<XFormatViolation>("kiv_file"), kProgramAlerts, 216},
        {"format: other", Plain<XFormatViolation>(), kStandardAlerts, 6},
        {"domain: command", [] { Throw(std::domain_error("x"), TFixedName("command")); }, kStandardAlerts, 12},
        {"domain: shell item", [] { Throw(std::domain_error("x"), TFixedName("shell_item")); }, kStandardAlerts, 21},
        {"domain: other", [] { throw std::domain_error("x"); }, kStandardAlerts, 12},
        {"bad alloc", [] { throw std::bad_alloc(); }, kStandardAlerts, 0},
        {"wrapped bad alloc", [] { Throw(std::bad_alloc()); }, kStandardAlerts, 0},
        {"abort", Plain<XAbort>(), 0, 0},
        {"overflow: kiv file", [] { Throw(std::overflow_error("x"), TFixedName("kiv_file")); }, kProgramAlerts, 210},
        {"overflow: other", [] { Throw(std::overflow_error("x"), TFixedName("file")); }, kProgramAlerts, 200},
        {"invalid argument", [] { throw std::invalid_argument("x"); }, kProgramAlerts, 201},
        {"runtime error", [] { throw std::runtime_error("x"); }, kProgramAlerts, 200},
        {"logic error", [] { Throw(std::logic_error("x")); }, kProgramAlerts, 200},
        {"plain exception", [] { throw std::exception(); }, kProgramAlerts, 200},
        {"out of range", [] { throw std::out_of_range("x"); }, kProgramAlerts, 200},
    };
    for (const TRow& row : rows)
    {
        // Table 0 is not looked up: the row expects an empty text, as for an abort.
        const TUTF16String expected = row.table == 0 ? TUTF16String() : Alert(row.table, row.index);
        EXPECT_EQ(NSTextPackage::UTF16ToUTF8(expected), NSTextPackage::UTF16ToUTF8(DescribeThrown(row.thrower)))
            << row.name;
    }
}

// The shortcut's path is shown as it is: its backslashes kept, its brackets opening no button.
TEST_F(ExceptionTexts, BrokenShortcutNamesItsTextTargetAsWritten)
{
    // The first literal is split after \x9F because a hexadecimal escape takes in every hex digit
    // that follows, and the e would become part of it. The others hold what could be mistaken for
    // alert syntax: bracketed names, runs of single brackets, whole button lists, and a backslash
    // at the end, right before the closing quotation mark.
    const char* const kTargets[] = {
        "C:\\Sounds\\Gr\xC3\xBC\xC3\x9F" "e.lnk",
        "C:\\Sounds\\[old]\\Old.lnk",
        "C:\\]]]\\[[[\\[OK]\\[Cancel][Replace].lnk",
        "\\\\server\\share\\x\\",
    };
    for (const char* target : kTargets)
        for (const TFixedName& type : {GetFileObjectType(), GetDirectoryObjectType(), GetVolumeObjectType()})
        {
            // The target is a string here, not a number, and that is what selects the shortcut
            // text over standard alert 14.
            const TUTF16String text = DescribeThrown(ResolveFailure(type, TPropertyValue(std::string(target))));
            TUTF16String kind, title, message;
            std::vector<TUTF16String> buttons;
            ASSERT_NO_THROW(ParseAlertText(text, kind, title, message, buttons)) << target;
            EXPECT_EQ("STOP", NSTextPackage::UTF16ToUTF8(kind));
            EXPECT_EQ("Broken shortcut", NSTextPackage::UTF16ToUTF8(title));
            // Compared after parsing, so any escapes put in for the brackets and backslashes have
            // to be gone again.
            EXPECT_EQ("The shortcut \xE2\x80\x9C" + std::string(target) +
                          "\xE2\x80\x9D could not be resolved. Please delete or repair it in the Explorer and try "
                          "again.",
                      NSTextPackage::UTF16ToUTF8(message));
            // Exactly one button: were the third target read as syntax, its [OK], [Cancel] and
            // [Replace] could turn up here too.
            EXPECT_EQ(std::vector<TUTF16String>{NSTextPackage::ASCIIToUTF16("OK", 0)}, buttons) << target;
        }
}

// Every Windows error the program's own registry and process calls know shows the alert that says
// what happened, and the alert the file library shows for it wherever the file library's says
// more than "Unknown exception.".
TEST_F(ExceptionTexts, AWindowsErrorOfARegistryOrProcessCallSaysWhatHappened)
{
    struct TWindowsError
    {
        u32 error;
        u16 table;
        u16 index;
    };
    // Different codes may share an alert: ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION and
    // ERROR_WRITE_PROTECT all show standard alert 13. ERROR_NOT_READY expects 4, the not-found
    // text, and not the 16 that XNotReady has in the table above.
    const TWindowsError kErrors[] = {
        {ERROR_FILE_NOT_FOUND, kStandardAlerts, 4},
        {ERROR_PATH_NOT_FOUND, kStandardAlerts, 4},
        {ERROR_TOO_MANY_OPEN_FILES, kProgramAlerts, 241},
        {ERROR_ACCESS_DENIED, kStandardAlerts, 17},
        {ERROR_NOT_ENOUGH_MEMORY, kStandardAlerts, 0},
        {ERROR_INVALID_DRIVE, kStandardAlerts, 4},
        {ERROR_WRITE_PROTECT, kStandardAlerts, 13},
        {ERROR_NOT_READY, kStandardAlerts, 4},
        {ERROR_WRITE_FAULT, kStandardAlerts, 9},
        {ERROR_READ_FAULT, kStandardAlerts, 8},
        {ERROR_GEN_FAILURE, kProgramAlerts, 200}, // a device's general failure says no more
        {ERROR_SHARING_VIOLATION, kStandardAlerts, 13},
        {ERROR_LOCK_VIOLATION, kStandardAlerts, 13},
        {ERROR_HANDLE_DISK_FULL, kStandardAlerts, 3},
        {ERROR_CANNOT_MAKE, kStandardAlerts, 9},
        {ERROR_INVALID_PARAMETER, kProgramAlerts, 201},
        {ERROR_DISK_FULL, kStandardAlerts, 3},
        {ERROR_REQUEST_ABORTED, kStandardAlerts, 4},
        {ERROR_RETRY, kStandardAlerts, 4},
    };
    // Program alert 200 serves below as the mark of an error the file library has nothing to say
    // about.
    const TUTF16String unknown = Alert(kProgramAlerts, 200);
    for (const TWindowsError& e : kErrors)
    {
        const TUTF16String shown =
            DescribeThrown([&] { NSFileLibSupport::ThrowExceptionForWindowsError(e.error); });
        EXPECT_EQ(NSTextPackage::UTF16ToUTF8(Alert(e.table, e.index)), NSTextPackage::UTF16ToUTF8(shown))
            << e.error;
        // A code the file library does not know shows the unknown-exception text there.
        const TUTF16String fileLibrary = DescribeThrown(
            [&]
            {
                // Returns for a code it does not know; the plain std::exception thrown next is
                // described with program alert 200.
                WinThrowExceptionForKnownError(e.error);
                throw std::exception();
            });
        // The two texts are compared only when the file library's says more than that; otherwise
        // the expected alert above is the whole check.
        if (fileLibrary != unknown)
            EXPECT_EQ(NSTextPackage::UTF16ToUTF8(fileLibrary), NSTextPackage::UTF16ToUTF8(shown)) << e.error;
    }
}

// Spells out the markup: the kind, then a title, both in brackets, then the message and the button
// in brackets. The unknown-exception text has no title, so its message follows the kind directly.
TEST_F(ExceptionTexts, TextsReachTheUserAsWritten)
{
    EXPECT_EQ("[STOP][File not Found]The Operation could not be completed because a file could not be found.[OK]",
              NSTextPackage::UTF16ToUTF8(DescribeThrown(Plain<XNotFound>())));
    EXPECT_EQ("[STOP][KIV Error]Couldn\xE2\x80\x99t find the KIV library. Please reinstall.[OK]",
              NSTextPackage::UTF16ToUTF8(DescribeThrown(About<XNotFound>("kiv_dll"))));
    EXPECT_EQ("[STOP]An unknown error occured![OK]", NSTextPackage::UTF16ToUTF8(NSVantleApp::GetUnknownExceptionText()));
}
} // namespace
