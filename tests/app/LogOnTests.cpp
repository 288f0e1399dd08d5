// The log-on as an administrator: the command line of the start under another account, the
// log-on's failures by kind, and the dialog's three tries, typed and clicked by a driver thread
// under Xvfb. Wine accepts every log-on and fails every start under another account, so both
// calls are recorded and answered by stand-ins where a test needs another answer.
#include "app/ApplicationFile.h"
#include "app/AuthenticationDialog.h"
#include "app/ElevatedRelaunch.h"
#include "app/RunWithCredentials.h"
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "base/WinHandles.h"
#include "gui/SprocketInterface.h"
#include "tests/app/ElevationDoubles.h"
#include "tests/app/InstallDutyDoubles.h"
#include "tests/support/DialogDriver.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace
{
using namespace NSVantleApp;
using NSTextPackage::TUTF16String;

// The dialog's controls come from the widget library.
class LogOnTest : public InstallDutiesTest
{
protected:
    // The base fixture comes up first and goes down last, so the widget library is created on the
    // interface the base has ready and is released before the base ends.
    void SetUp() override
    {
        InstallDutiesTest::SetUp();
        CreateSprocketInterface(GetTrellisInterface());
    }
    void TearDown() override
    {
        ReleaseSprocketInterface();
        InstallDutiesTest::TearDown();
    }
};

struct TLogOnCall
{
    std::wstring fUser;
    std::wstring fDomain;
    std::wstring fPassword;
    // Filled by the start alone; a recorded log-on leaves it at 0 and the command line empty.
    DWORD fFlags = 0;
    std::wstring fCommandLine;
};

// What the log-on and the start as another user were asked, and how the stand-ins answer.
struct TLogOnDouble
{
    static inline std::vector<TLogOnCall> sLogOns;
    static inline std::vector<TLogOnCall> sStarts;
    // Only its presence counts, not its value: holding ERROR_SUCCESS it still makes the log-on
    // fail, with an error code of 0.
    static inline std::optional<DWORD> sLogOnError; // fail every log-on with it

    // The records outlive a test, so a test that counts calls starts with this. It also drops the
    // forced error, so an error is set after it, not before.
    static void Reset()
    {
        sLogOns.clear();
        sStarts.clear();
        sLogOnError.reset();
    }
};

// The user "nobody" has a wrong password; every other account logs on with this process's
// rights (Wine's own log-on answers a token that no access check passes).
BOOL WINAPI RecordLogOn(LPCWSTR user, LPCWSTR domain, LPCWSTR password, DWORD, DWORD, PHANDLE token)
{
    // Recorded before the answer is chosen, so refused log-ons count as well.
    TLogOnDouble::sLogOns.push_back({user, domain, password, 0, {}});
    if (TLogOnDouble::sLogOnError || std::wstring(user) == L"nobody")
    {
        // A forced error goes before the user's name; "nobody" without one fails with
        // ERROR_LOGON_FAILURE.
        SetLastError(TLogOnDouble::sLogOnError.value_or(ERROR_LOGON_FAILURE));
        return FALSE;
    }
    // The caller gets a real token handle of its own to close, open for querying and duplicating.
    return OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, token);
}

// Starts a command that ends at once in place of the program.
BOOL WINAPI RecordStart(LPCWSTR user, LPCWSTR domain, LPCWSTR password, DWORD flags, LPCWSTR, LPWSTR commandLine,
                        DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION process)
{
    TLogOnDouble::sStarts.push_back({user, domain, password, flags, commandLine});
    // CreateProcessW may write into its command line, so this is a local array and not a literal.
    wchar_t command[] = L"cmd.exe /c exit 0";
    // The caller's own structures are passed on, so it gets real process and thread handles that
    // it can wait for and has to close.
    return CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, startup,
                          process);
}

// Replaces just the two log-on entries and keeps the rest of the base.
// RecordingLogOnCalls(PlainUserCalls()) therefore records log-ons while the other calls still
// answer as for a plain user.
TElevationCalls RecordingLogOnCalls(const TElevationCalls& base = RealElevationCalls())
{
    TElevationCalls calls = base;
    calls.LogonUserW = &RecordLogOn;
    calls.CreateProcessWithLogonW = &RecordStart;
    return calls;
}

// The domain the tests expect in a recorded call: the accounts are looked up on this computer.
std::wstring ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    // The constant leaves out the closing null, while the size passed in has to count it.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    EXPECT_TRUE(GetComputerNameW(name, &size));
    return name;
}

// The failed try's pause of a second is not waited for.
void WINAPI SkipSleep(DWORD) {}

// Every call but Sleep stays the platform's own.
TWin32Calls NoPauseCalls()
{
    TWin32Calls calls = RealWin32Calls();
    calls.Sleep = &SkipSleep;
    return calls;
}

// A blank alone brings the quotes. In the last case "a b" is quoted, the arguments with a tab or a
// line feed are not, and the empty argument leaves nothing but its separating blank at the end.
TEST(LogOnCommandLine, QuotesThePathAndTheArgumentsThatHoldABlank)
{
    const struct
    {
        std::u16string fPath;
        std::vector<std::string> fArguments;
        std::u16string fCommandLine;
    } kCases[] = {
        {u"C:\\x.exe", {}, u"C:\\x.exe"},
        {u"C:\\Program Files\\x.exe", {"/install", "/RegisterApplicationPath"},
         u"\"C:\\Program Files\\x.exe\" /install /RegisterApplicationPath"},
        {u"C:\\x.exe", {"a b", "t\tx", "l\nx", ""}, u"C:\\x.exe \"a b\" t\tx l\nx "},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(BuildCommandLine(TUTF16String(c.fPath.begin(), c.fPath.end()), c.fArguments),
                  TUTF16String(c.fCommandLine.begin(), c.fCommandLine.end()));
}

TEST(LogOnCredentials, APasswordIsWipedWhereItWasHeld)
{
    CAuthenticationDialogData data;
    data.fPassword = MakeText(u"secret");
    // Taken before the wipe, so that the test can look at the same memory afterwards.
    const u16* units = data.fPassword.data();
    WipeText(data.fPassword);
    EXPECT_TRUE(data.fPassword.empty());
    // The string keeps its room, so its units are still there to look at.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(units[i], 0) << i;
    // The same address shows that the zeros just read were in the string's own buffer and not in
    // one it had given up.
    EXPECT_EQ(data.fPassword.data(), units);
}

TEST_F(LogOnTest, TheStartUnderTheAccountGetsTheWholeCommandLine)
{
    const CElevationCallsOverride override(RecordingLogOnCalls());
    TLogOnDouble::Reset();
    const TUTF16String path = MakeText(u"C:\\Program Files\\Vantle\\VantlePacker.exe");
    // The quoted path has 42 characters, " /install" adds 9 and the long argument with its blank
    // adds 902. The 953 together are far above the 260 checked below.
    const std::vector<std::string> arguments{"/install", "/" + std::string(900, 'x')};
    // StartProcessAsUser hands the process handle to its caller; the wrapper closes it at the end
    // of the test.
    const CWinKernelHandle process(StartProcessAsUser(path, arguments, MakeText(u"admin"), MakeText(u"secret")));
    // The wait has an end of 60 seconds, so a process that hangs fails the test instead of
    // blocking the run.
    EXPECT_EQ(WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0);
    ASSERT_EQ(TLogOnDouble::sStarts.size(), 1u);
    const TLogOnCall& start = TLogOnDouble::sStarts[0];
    EXPECT_EQ(start.fUser, L"admin");
    EXPECT_EQ(start.fPassword, L"secret");
    EXPECT_EQ(start.fDomain, ComputerName());
    EXPECT_EQ(start.fFlags, DWORD(LOGON_WITH_PROFILE));
    EXPECT_EQ(start.fCommandLine, NSTextPackage::AsWide(BuildCommandLine(path, arguments)));
    EXPECT_GT(start.fCommandLine.size(), 260u) << "not cut";
    EXPECT_TRUE(ShownAlerts().empty());
}

TEST_F(LogOnTest, ACommandLineTooLongToPassIsReportedInsteadOfCut)
{
    const CElevationCallsOverride override(RecordingLogOnCalls());
    TLogOnDouble::Reset();
    // The run of x alone is as long as the limit, so the slash, the path and "/install" surely
    // take the whole line over it.
    const std::vector<std::string> arguments{"/install", "/" + std::string(kLogOnCommandLineMaxLength, 'x')};
    EXPECT_THROW(StartProcessAsUser(MakeText(u"C:\\x.exe"), arguments, MakeText(u"admin"), MakeText(u"secret")),
                 NSQuorral::XSilentAbort);
    EXPECT_TRUE(TLogOnDouble::sStarts.empty());
    EXPECT_EQ(ShownAlerts(), std::vector<std::string>{"301/5"});
}

TEST_F(LogOnTest, AStartThatFailsWithoutAnErrorCodeIsAFailure)
{
    // The platform's own call: Wine answers FALSE and leaves the error code at 0.
    EXPECT_THROW(StartProcessAsUser(GetApplicationPath(), {"/install"}, MakeText(u"admin"), MakeText(u"secret")),
                 NSQuorral::XSilentAbort);
    EXPECT_EQ(ShownAlerts(), std::vector<std::string>{"301/5"});
}

// A failed log-on leaves IsAdministratorLogOn as an exception whose kind depends on the error
// code. An account that logs on but is no administrator is not a failure: the answer is then
// false.
TEST_F(LogOnTest, TheLogOnsFailuresPassOnByTheirKind)
{
    const CElevationCallsOverride override(RecordingLogOnCalls());
    // These failures are told apart by the object type in the exception's body, so catching by
    // class would not be enough.
    const auto authentication = [](const std::runtime_error& failure) {
        return NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(failure),
                                              NSQuorral::GetAuthenticationObjectType());
    };
    for (const DWORD error : {ERROR_LOGON_FAILURE, ERROR_ACCOUNT_RESTRICTION, ERROR_INVALID_LOGON_HOURS})
    {
        // Reset clears the forced error too, so it has to come before the next line sets one.
        TLogOnDouble::Reset();
        TLogOnDouble::sLogOnError = error;
        try
        {
            IsAdministratorLogOn(MakeText(u"admin"), MakeText(u"wrong"));
            ADD_FAILURE() << "no failure for " << error;
        }
        catch (const std::runtime_error& failure)
        {
            EXPECT_TRUE(authentication(failure)) << error;
        }
    }
    // From here the error is overwritten without a reset, as these checks look at the exception
    // and the alerts and not at the recorded calls.
    TLogOnDouble::sLogOnError = ERROR_CANCELLED;
    EXPECT_THROW(IsAdministratorLogOn(MakeText(u"admin"), MakeText(u"x")), NSQuorral::XAbort);
    TLogOnDouble::sLogOnError = ERROR_ACCESS_DENIED;
    EXPECT_THROW(IsAdministratorLogOn(MakeText(u"admin"), MakeText(u"x")), NSQuorral::XPermission);
    // The kinds so far are left to the caller to report; no alert was shown for them.
    EXPECT_TRUE(ShownAlerts().empty());
    // A log-on that fails but leaves the code at 0. It must not pass for a success: it shows its
    // own alert and ends in a silent abort.
    TLogOnDouble::sLogOnError = ERROR_SUCCESS;
    EXPECT_THROW(IsAdministratorLogOn(MakeText(u"admin"), MakeText(u"x")), NSQuorral::XSilentAbort);
    EXPECT_EQ(ShownAlerts(), std::vector<std::string>{"301/5"});

    // Takes away the forced error and the earlier records, so that exactly one log-on is counted
    // below.
    TLogOnDouble::Reset();
    EXPECT_TRUE(IsAdministratorLogOn(MakeText(u"admin"), MakeText(u"x")));
    ASSERT_EQ(TLogOnDouble::sLogOns.size(), 1u);
    EXPECT_EQ(TLogOnDouble::sLogOns[0].fDomain, ComputerName());
    // Laid over the first override, which is still in place. The log-on succeeds as before; only
    // the answers about the user's rights differ.
    const CElevationCallsOverride plainUser(RecordingLogOnCalls(PlainUserCalls()));
    EXPECT_FALSE(IsAdministratorLogOn(MakeText(u"plain"), MakeText(u"x")));
}

// One try at the dialog: what the driver types and how it closes the dialog.
struct TLogOnAnswer
{
    // Enter is sent to the password field, and the other two are mouse clicks on their buttons.
    enum EClose
    {
        kClickOk,
        kPressEnter,
        kClickCancel,
    };
    std::wstring fUser;
    std::wstring fPassword;
    EClose fClose = kClickOk;
    // Presses OK once while the user name is still empty, to see that the dialog stays open, and
    // only then types.
    bool fOkWithoutUserFirst = false;
};

// A control that was not found stays null, so the callers check before they use one.
struct TLogOnControls
{
    HWND fUser = nullptr;
    HWND fPassword = nullptr;
    HWND fOk = nullptr;
    HWND fCancel = nullptr;
    HWND fHelp = nullptr;
};

// Tells the controls apart by window class and caption, and the two edit fields by the password
// style, since a field has no caption of its own to go by.
TLogOnControls FindLogOnControls(HWND dialog)
{
    TLogOnControls controls;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) {
            // The callback captures nothing, as a Windows callback cannot; the result travels
            // through the LPARAM.
            auto* controls = reinterpret_cast<TLogOnControls*>(found);
            wchar_t className[64] = {};
            wchar_t text[64] = {};
            GetClassNameW(child, className, 64);
            GetWindowTextW(child, text, 64);
            if (_wcsicmp(className, L"Edit") == 0)
                ((GetWindowLongPtrW(child, GWL_STYLE) & ES_PASSWORD) ? controls->fPassword : controls->fUser) = child;
            else if (_wcsicmp(className, L"Button") == 0 && std::wstring(text) == L"OK")
                controls->fOk = child;
            else if (_wcsicmp(className, L"Button") == 0 && std::wstring(text) == L"Cancel")
                controls->fCancel = child;
            else if (_wcsicmp(className, L"Button") == 0 && std::wstring(text) == L"Help")
                controls->fHelp = child;
            // TRUE goes on to the next child, so all of them are seen.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&controls));
    return controls;
}

// The window with the focus on the thread of the window.
HWND FocusOnThreadOf(HWND window)
{
    // GetFocus would answer only for the calling thread, and the dialog belongs to another one.
    // The call fails unless cbSize is set first.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool HasFocus(HWND control)
{
    return FocusOnThreadOf(control) == control;
}

// Types the text into the field as characters of the keyboard, and answers whether the field
// took it (cut to the longest credential). The characters are posted to the field itself: under
// Xvfb without a window manager, keys from SendInput may reach another window than the one
// with the focus.
bool TypeInto(HWND field, const std::wstring& text)
{
    for (const wchar_t character : text)
        PostMessageW(field, WM_CHAR, character, 1);
    // Waits for the length and not the text, which presumes a field that was empty before. 300
    // characters typed count as taken once the field holds kCredentialMaxLength of them.
    const int expected = int(std::min(text.size(), kCredentialMaxLength));
    return WaitFor([&] { return GetWindowTextLengthW(field) == expected; });
}

// Types and clicks the answer into the dialog; returns what went wrong, empty when nothing did.
std::string AnswerLogOnDialog(HWND dialog, const TLogOnAnswer& answer)
{
    // Help is left out of the check, as no answer uses it.
    const TLogOnControls controls = FindLogOnControls(dialog);
    if (!controls.fUser || !controls.fPassword || !controls.fOk || !controls.fCancel)
        return "a control is missing";
    // The closing click is mouse input, which goes to the window in front, so nothing is typed
    // before the dialog is there.
    if (!WaitFor([&] { return GetForegroundWindow() == dialog; }))
        return "the dialog did not come to the front, " + DescribeWindow(GetForegroundWindow()) + " was";
    if (answer.fOkWithoutUserFirst)
    {
        // Sent, not clicked: posted characters overtake mouse input still in the queue, so a
        // click's release could come after some of the name was typed. The sent click is
        // through, its handler run, when SendMessage returns.
        SendMessageW(controls.fOk, BM_CLICK, 0, 0);
        if (!IsWindowVisible(dialog))
            return "OK without a user name closed the dialog";
    }
    // Both fields must hold their full text before the dialog is closed, because posted characters
    // and mouse input do not keep their order among each other.
    if (!TypeInto(controls.fUser, answer.fUser) || !TypeInto(controls.fPassword, answer.fPassword))
        return "a field did not take the text";
    if (answer.fClose == TLogOnAnswer::kClickOk)
        ClickOn(controls.fOk);
    else if (answer.fClose == TLogOnAnswer::kPressEnter)
        PostMessageW(controls.fPassword, WM_CHAR, L'\r', 1);
    else
        ClickOn(controls.fCancel);
    // Says only that the input was sent; AnswerLogOnDialogs waits for the dialog to close.
    return {};
}

// Runs run() on this thread while a second thread answers each log-on dialog in turn as the user
// would. Returns what went wrong, empty when nothing did; a dialog left open is closed.
std::string AnswerLogOnDialogs(const std::vector<TLogOnAnswer>& answers, const std::function<void()>& run)
{
    // Written by the answering thread and read here only after the join, so it needs no lock.
    std::string failure;
    std::thread answering([&] {
        // Stops at the first failure, since the later answers would meet a dialog they were not
        // meant for.
        for (std::size_t i = 0; i < answers.size() && failure.empty(); ++i)
        {
            const TLogOnAnswer& answer = answers[i];
            const std::string attempt = "try " + std::to_string(i + 1) + ": ";
            HWND dialog = nullptr;
            // A window can be found before it is shown, so it must be visible as well. The handle
            // is kept by the assignment inside the condition.
            if (!WaitFor([&] {
                    return (dialog = FindWindowW(L"Trellis.Window", L"VantlePacker Installation")) &&
                           IsWindowVisible(dialog);
                }))
            {
                failure = attempt + "no log-on dialog";
                return;
            }
            const std::string answered = AnswerLogOnDialog(dialog, answer);
            if (!answered.empty())
                failure = attempt + answered;
            // Waits even after a failed answer. Otherwise the next try could find this same dialog
            // again, and run() would stay blocked in one that nobody answers.
            if (!WaitFor([&] { return !IsWindow(dialog); }))
            {
                failure = attempt + "the dialog stayed open";
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            }
        }
    });
    // The exception is held back until the join: leaving with the thread still joinable would end
    // the whole process.
    std::exception_ptr thrown;
    try
    {
        run();
    }
    catch (...)
    {
        thrown = std::current_exception();
    }
    answering.join();
    if (thrown)
        failure += (failure.empty() ? "" : "; ") + std::string("the run ended by an exception");
    return failure;
}

TEST_F(LogOnTest, ThreeFailedTriesShowTheirAlertsAndEndQuietly)
{
    // "plain" logs on here but is no administrator, so it makes a failed try just as the wrong
    // password of "nobody" does.
    const CElevationCallsOverride override(RecordingLogOnCalls(PlainUserCalls()));
    const CWin32CallsOverride noPause(NoPauseCalls());
    TLogOnDouble::Reset();
    const std::vector<TLogOnAnswer> answers{
        {L"nobody", L"wrong", TLogOnAnswer::kClickOk},
        {L"plain", L"right", TLogOnAnswer::kPressEnter},
        {L"nobody", L"again", TLogOnAnswer::kClickOk},
    };
    // Three outcomes: true for the silent abort, false for another exception, and empty when the
    // call returned normally.
    std::optional<bool> silent;
    EXPECT_EQ(AnswerLogOnDialogs(answers,
                                 [&] {
                                     // Caught inside run(), because AnswerLogOnDialogs reports an
                                     // exception that gets out of it as a failure of its own.
                                     try
                                     {
                                         RunWithCredentials(GetApplicationPath(), {"/install"});
                                     }
                                     catch (const NSQuorral::XSilentAbort&)
                                     {
                                         silent = true;
                                     }
                                     catch (...)
                                     {
                                         silent = false;
                                     }
                                 }),
              "");
    EXPECT_EQ(silent, true);
    // The first two failures share one alert and the third has another, as no try is left after
    // it.
    EXPECT_EQ(ShownAlerts(), (std::vector<std::string>{"301/3", "301/3", "301/2"}));
    ASSERT_EQ(TLogOnDouble::sLogOns.size(), 3u);
    EXPECT_EQ(TLogOnDouble::sLogOns[0].fUser, L"nobody");
    EXPECT_EQ(TLogOnDouble::sLogOns[0].fPassword, L"wrong");
    EXPECT_EQ(TLogOnDouble::sLogOns[1].fUser, L"plain");
    EXPECT_EQ(TLogOnDouble::sLogOns[1].fPassword, L"right");
    EXPECT_TRUE(TLogOnDouble::sStarts.empty());
}

TEST_F(LogOnTest, AnAdministratorsAccountStartsTheCopyWithTheTextsCutAsTyped)
{
    const CElevationCallsOverride override(RecordingLogOnCalls());
    TLogOnDouble::Reset();
    // Longer than a field takes, so the log-on and the start must both get the name cut to
    // kCredentialMaxLength.
    const std::wstring longName(300, L'a');
    HANDLE process = nullptr;
    EXPECT_EQ(AnswerLogOnDialogs({{longName, L"secret", TLogOnAnswer::kClickOk, true}},
                                 [&] { process = RunWithCredentials(GetApplicationPath(), {"/install"}); }),
              "");
    // Takes over the handle of the started process before an assertion can leave the test.
    const CWinKernelHandle owner(process);
    EXPECT_NE(process, nullptr);
    ASSERT_EQ(TLogOnDouble::sLogOns.size(), 1u) << "OK without a user name leaves the dialog open";
    EXPECT_EQ(TLogOnDouble::sLogOns[0].fUser, std::wstring(kCredentialMaxLength, L'a'));
    ASSERT_EQ(TLogOnDouble::sStarts.size(), 1u);
    EXPECT_EQ(TLogOnDouble::sStarts[0].fUser, std::wstring(kCredentialMaxLength, L'a'));
    EXPECT_EQ(TLogOnDouble::sStarts[0].fPassword, L"secret");
    EXPECT_TRUE(ShownAlerts().empty());
}

TEST_F(LogOnTest, APlainUserWithoutUserAccountControlIsAskedToLogOnAndMayCancel)
{
    // Three layers: the plain user's answers at the bottom, then the recorded log-on and start,
    // then the recorded shell start.
    const CElevationCallsOverride override(RecordingShellCalls(RecordingLogOnCalls(PlainUserCalls())));
    TLogOnDouble::Reset();
    TShellDouble::Reset();
    std::optional<bool> cancelled;
    // Both fields are filled before Cancel, so the empty log-on record below shows that typed
    // credentials are dropped.
    EXPECT_EQ(AnswerLogOnDialogs({{L"admin", L"secret", TLogOnAnswer::kClickCancel}},
                                 [&] {
                                     try
                                     {
                                         RunElevated(GetApplicationPath(), {"/install"});
                                     }
                                     catch (const NSQuorral::XAbort&)
                                     {
                                         cancelled = true;
                                     }
                                     catch (...)
                                     {
                                         cancelled = false;
                                     }
                                 }),
              "");
    EXPECT_EQ(cancelled, true);
    // RunElevated went to the log-on dialog without trying a start through the shell.
    EXPECT_TRUE(TShellDouble::sStarts.empty());
    EXPECT_TRUE(TLogOnDouble::sLogOns.empty());
    EXPECT_TRUE(ShownAlerts().empty());
}
// Drives the dialog by its own thread instead of AnswerLogOnDialogs, since it presses keys between
// controls and types no credentials.
TEST_F(LogOnTest, TypingStartsInTheUserNameAndTabGoesOnThroughThePasswordAndTheButtons)
{
    const CElevationCallsOverride override(RecordingLogOnCalls(PlainUserCalls()));
    TLogOnDouble::Reset();
    std::vector<std::string> focused;
    std::string failure;
    std::thread driving([&] {
        HWND dialog = nullptr;
        if (!WaitFor([&] {
                return (dialog = FindWindowW(L"Trellis.Window", L"VantlePacker Installation")) &&
                       IsWindowVisible(dialog);
            }))
        {
            failure = "no log-on dialog";
            return;
        }
        const TLogOnControls controls = FindLogOnControls(dialog);
        // The first entry is checked before any Tab is sent, which proves where the focus starts.
        // The last repeats it, which proves that Tab goes round from Help to the user name.
        const std::vector<std::pair<HWND, std::string>> round{{controls.fUser, "user name"},
                                                              {controls.fPassword, "password"},
                                                              {controls.fOk, "OK"},
                                                              {controls.fCancel, "Cancel"},
                                                              {controls.fHelp, "Help"},
                                                              {controls.fUser, "user name"}};
        for (const auto& [control, name] : round)
        {
            // Each Tab waits until the one before it has moved the focus, so the keys cannot run
            // ahead of the dialog.
            if (!control || !WaitFor([&] { return HasFocus(control); }))
            {
                failure = "the " + name + " never had the focus: " + DescribeWindow(FocusOnThreadOf(dialog)) +
                          " had it, " + DescribeWindow(GetForegroundWindow()) + " was in front";
                // Leaves the loop but not the thread: the dialog still has to be closed below, or
                // RunWithCredentials would never return.
                break;
            }
            focused.push_back(name);
            // The key as the dialog's message loop gets it from the keyboard.
            PostMessageW(control, WM_KEYDOWN, VK_TAB, 1);
        }
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    // Closing the window counts as a cancel. EXPECT_THROW also catches an exception of another
    // type, so the join below is reached either way.
    EXPECT_THROW(RunWithCredentials(GetApplicationPath(), {"/install"}), NSQuorral::XAbort);
    // Joined before the thread's two results are read.
    driving.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(focused, (std::vector<std::string>{"user name", "password", "OK", "Cancel", "Help", "user name"}));
    EXPECT_TRUE(TLogOnDouble::sLogOns.empty());
}
} // namespace
