// The hidden pack-request window: requests sent through the real window over real pipes and
// files, answered by a runner of the test's own in place of the application object; the GUI
// library's quit seen through a stand-in library.
#include "app/PackRequestWindow.h"
#include "app/FolderNote.h"
#include "filelib/FileIdentity.h"
#include "app/RequesterThread.h"
#include "app/ProgramRun.h"
#include "base/CodeModule.h"

#include "base/TextConversions.h"
#include "base/Win32Calls.h"
#include "gui/TrellisInterface.h"
#include "packing/phases/PlacedFiles.h"
#include "tests/filelib/ScratchFolder.h"
#include "tests/gui/HeadlessTrellis.h"
#include "tests/gui/ViewDoubles.h"
#include "tests/support/FoldersPastDeviceNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace NSVantleApp;

namespace
{
using NSTextPackage::TUTF16String;

class CQuitRecordingTrellis final : public CTrellisStub
{
public:
    u32 Quit() override
    {
        ++fQuits;
        return fQuitStatus;
    }
    int fQuits = 0;
    u32 fQuitStatus = kTrellisOK;
};

std::string BigEndianLength(std::size_t length)
{
    return {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
}

// The request's bytes for two paths already in the sender's code page.
std::string Request(const std::string& source, const std::string& output)
{
    return BigEndianLength(source.size()) + source + BigEndianLength(output.size()) + output;
}

std::string BigEndian64(u64 value)
{
    return BigEndianLength(std::size_t(value >> 32)) + BigEndianLength(std::size_t(value & 0xFFFFFFFF));
}

// The requester's bytes that follow the paths: its count, then its two handles.
std::string Requester(HANDLE waiting, HANDLE record)
{
    return BigEndianLength(kPackRequesterBytes) + BigEndian64(u64(UINT_PTR(waiting))) +
           BigEndian64(u64(UINT_PTR(record)));
}

// The requester's thread, as a sender hands it over.
HANDLE DuplicateOf(const CRequesterThread& requester)
{
    HANDLE handle = nullptr;
    EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), requester.Get(), GetCurrentProcess(), &handle,
                                SYNCHRONIZE | THREAD_QUERY_LIMITED_INFORMATION, FALSE, 0));
    return handle;
}

std::string ANSI(const TUTF16String& text)
{
    return NSTextPackage::UTF16ToCodePage(text, GetACP());
}

std::string UTF8(const TUTF16String& text)
{
    return NSTextPackage::UTF16ToUTF8(text);
}

// A pipe whose write end the test keeps; the read end is what a request hands over.
class CPipe
{
public:
    CPipe() { EXPECT_TRUE(CreatePipe(&fRead, &fWrite, nullptr, 64 * 1024)); }
    ~CPipe() { CloseHandle(fWrite); }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;

    void Write(const std::string& bytes) const
    {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(fWrite, bytes.data(), DWORD(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }

    HANDLE fRead = nullptr;
    HANDLE fWrite = nullptr;
};

bool IsHandleOpen(HANDLE handle)
{
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

class PackRequestWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fReplaced = ExchangeTrellisInterface(&fTrellis);
        NSQuorral::SetExceptionResponder(&fResponder);
        std::filesystem::create_directories(fScratch.Path() / "In");
        std::filesystem::create_directories(fScratch.Path() / "Out");
        CreatePackRequestWindow(
            &fHolder, nullptr,
            [this](const NSFileLibSupport::TDirSpecPtr& input, const NSFileLibSupport::TDirSpecPtr& output)
            {
                fRuns.push_back(UTF8(NSFileLibSupport::GetDirWinPath(input.get())) + " -> " +
                                UTF8(NSFileLibSupport::GetDirWinPath(output.get())));
                if (fDuringRun)
                    fDuringRun();
                if (fRunnerThrows)
                    throw std::runtime_error("runner failed");
                return fPackRuns;
            },
            [this] { ++fStops; });
    }
    void TearDown() override
    {
        DestroyPackRequestWindow(&fHolder);
        NSQuorral::SetExceptionResponder(nullptr);
        ExchangeTrellisInterface(fReplaced);
    }

    TUTF16String In() const { return fScratch.PathOf(u"In") + u16('\\'); }
    TUTF16String Out() const { return fScratch.PathOf(u"Out") + u16('\\'); }
    std::string Ran(const TUTF16String& input, const TUTF16String& output) const
    {
        return UTF8(input) + " -> " + UTF8(output);
    }

    LRESULT Send(HANDLE source) const
    {
        return SendMessageW(fHolder.fWindow, kPackRequestMessage, 0, reinterpret_cast<LPARAM>(source));
    }

    CQuitRecordingTrellis fTrellis;
    ITrellis* fReplaced = nullptr;
    CCountingResponder fResponder;
    NSFileLibTests::CScratchFolder fScratch;
    TPackRequestWindow fHolder;
    std::vector<std::string> fRuns;
    std::function<void()> fDuringRun;
    int fStops = 0;
    bool fPackRuns = true;
    bool fRunnerThrows = false;
};

TEST_F(PackRequestWindowTest, ARequestRunsThePackOfItsTwoFoldersAndClosesTheHandle)
{
    CPipe pipe;
    pipe.Write(Request(ANSI(In()), ANSI(Out())));
    EXPECT_EQ(Send(pipe.fRead), 1);
    EXPECT_EQ(fRuns, std::vector<std::string>{Ran(In(), Out())});
    EXPECT_FALSE(IsHandleOpen(pipe.fRead));
}

TEST_F(PackRequestWindowTest, TheLengthsAreBigEndian)
{
    CPipe pipe;
    const std::string root("\0\0\0\x03"
                           "C:\\",
                           7);
    pipe.Write(root + root);
    EXPECT_EQ(Send(pipe.fRead), 1);
    EXPECT_EQ(fRuns, std::vector<std::string>{"C:\\ -> C:\\"});
}

TEST_F(PackRequestWindowTest, ARequestThatStartsNoPackIsAnsweredZero)
{
    // During a pack the application object refuses; a runner's failure counts as no pack.
    for (const bool throws : {false, true})
    {
        fPackRuns = false;
        fRunnerThrows = throws;
        CPipe pipe;
        pipe.Write(Request(ANSI(In()), ANSI(Out())));
        EXPECT_EQ(Send(pipe.fRead), 0) << throws;
        EXPECT_FALSE(IsHandleOpen(pipe.fRead));
    }
    EXPECT_EQ(fRuns.size(), 2u);
}

TEST_F(PackRequestWindowTest, UnreadableRequestsAreAnsweredMinusOneAtOnceAndTheHandleClosed)
{
    const std::string input = ANSI(In());
    struct Case
    {
        const char* fName;
        std::string fBytes; // all the sender ever writes; its end of the pipe stays open
    };
    const Case kCases[] = {
        {"never written", ""},
        {"half a length", std::string("\0\0", 2)},
        {"a path shorter than its length", BigEndianLength(input.size() + 1) + input},
        {"no second path", BigEndianLength(input.size()) + input},
        {"a second length only", BigEndianLength(input.size()) + input + BigEndianLength(4)},
        {"a little-endian length",
         std::string("\x03\0\0\0", 4) + "C:\\" + std::string("\x03\0\0\0", 4) + "C:\\"},
        {"a length past the bound", BigEndianLength(kMaxPackRequestPathBytes + 1) + "C:\\"},
        {"a requester of another size",
         Request(ANSI(In()), ANSI(Out())) + BigEndianLength(8) + std::string(8, '\0')},
        {"a requester cut short", Request(ANSI(In()), ANSI(Out())) + BigEndianLength(16) + std::string(10, '\0')},
    };
    for (const Case& c : kCases)
    {
        CPipe pipe;
        pipe.Write(c.fBytes);
        EXPECT_EQ(Send(pipe.fRead), -1) << c.fName;
        EXPECT_FALSE(IsHandleOpen(pipe.fRead)) << c.fName;
    }
    EXPECT_TRUE(fRuns.empty());
}

TEST_F(PackRequestWindowTest, ARequestFromAFileIsReadAsFromAPipe)
{
    const TUTF16String path = fScratch.Write(u"request", Request(ANSI(In()), ANSI(Out())));
    const HANDLE file =
        CreateFileW(NSTextPackage::AsWide(path), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Send(file), 1);
    EXPECT_EQ(fRuns, std::vector<std::string>{Ran(In(), Out())});
    EXPECT_FALSE(IsHandleOpen(file));
}

// A request that names its requester: the lock its pack takes is recorded for it, and each file the
// pack puts in place, under the name it takes, by the identity it keeps there; the requester's
// handles are the program's to close. A requester that still waits stops nothing, and the program,
// which it did not start, does not quit.
TEST_F(PackRequestWindowTest, ARequestWithItsRequesterRecordsEachPlacedFileAndClosesItsHandles)
{
    const CRequesterThread requester;
    const TUTF16String record = fScratch.PathOf(u"record");
    const HANDLE recordFile = CreateFileW(NSTextPackage::AsWide(record), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(recordFile, INVALID_HANDLE_VALUE);
    HANDLE recordHandle = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), recordFile, GetCurrentProcess(), &recordHandle,
                                FILE_APPEND_DATA | SYNCHRONIZE, FALSE, 0));
    CloseHandle(recordFile);
    const HANDLE waiting = DuplicateOf(requester);
    const std::filesystem::path written = fScratch.Path() / "Out" / "~Test Bank.vtl.tmp";
    const std::filesystem::path package = fScratch.Path() / "Out" / "Test Bank.vtl";
    const std::filesystem::path lock = fScratch.Path() / "Out" / "~Test Bank.vtl.packing.lock";
    std::optional<TFileIdentity> lockIdentity;
    fDuringRun = [&]
    {
        std::ofstream(lock, std::ios::binary) << "";
        lockIdentity = IdentityOf(lock.wstring());
        NSVantlePacking::TellLockTaken(NSTextPackage::FromWide(lock.wstring().c_str()),
                                       NSTextPackage::FromWide(L"~Test Bank.vtl.packing.lock"));
        std::ofstream(written, std::ios::binary) << "the new package";
        NSVantlePacking::TellFilePlaced(NSTextPackage::FromWide(written.wstring().c_str()),
                                        NSTextPackage::FromWide(L"Test Bank.vtl"));
        std::filesystem::rename(written, package);
    };
    CPipe pipe;
    pipe.Write(Request(ANSI(In()), ANSI(Out())) + Requester(waiting, recordHandle));
    EXPECT_EQ(Send(pipe.fRead), 1);
    EXPECT_FALSE(IsHandleOpen(waiting));
    EXPECT_FALSE(IsHandleOpen(recordHandle));

    const std::optional<TFolderNote> recorded = ReadFolderNote(NSTextPackage::AsWide(record));
    ASSERT_TRUE(recorded);
    ASSERT_EQ(recorded->size(), 2u);
    EXPECT_EQ((*recorded)[0].fName, L"~Test Bank.vtl.packing.lock");
    EXPECT_EQ(lockIdentity, (*recorded)[0].fIdentity);
    EXPECT_EQ((*recorded)[1].fName, L"Test Bank.vtl");
    EXPECT_EQ(IdentityOf(package.wstring()), (*recorded)[1].fIdentity);
    // Outside its request nothing is recorded for it.
    NSVantlePacking::TellLockTaken(NSTextPackage::FromWide(lock.wstring().c_str()),
                                   NSTextPackage::FromWide(L"~Other.vtl.packing.lock"));
    NSVantlePacking::TellFilePlaced(NSTextPackage::FromWide(package.wstring().c_str()),
                                    NSTextPackage::FromWide(L"Other.vtl"));
    EXPECT_EQ(ReadFolderNote(NSTextPackage::AsWide(record)).value_or(TFolderNote{}).size(), 2u);

    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(fStops, 0);
    EXPECT_EQ(fTrellis.fQuits, 0);
}

// Answers the message box of the title with Cancel once it has shown for a minute: what the test
// sees when nothing else answered it.
class CMessageBoxWatchdog
{
public:
    explicit CMessageBoxWatchdog(const std::wstring& title)
        : fDone(CreateEventW(nullptr, TRUE, FALSE, nullptr)), fThread(
                                                                  [this, title]
                                                                  {
                                                                      while (WaitForSingleObject(fDone, 60000) ==
                                                                             WAIT_TIMEOUT)
                                                                          if (HWND box = FindWindowW(L"#32770",
                                                                                                     title.c_str()))
                                                                              PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
                                                                  })
    {
    }
    ~CMessageBoxWatchdog()
    {
        SetEvent(fDone);
        fThread.join();
        CloseHandle(fDone);
    }
    CMessageBoxWatchdog(const CMessageBoxWatchdog&) = delete;
    CMessageBoxWatchdog& operator=(const CMessageBoxWatchdog&) = delete;

private:
    HANDLE fDone;
    std::thread fThread;
};

// The requester's end while its pack runs is a Stop with nobody to answer: the pack is asked to stop
// (at each look, so that a pack that clears the stop as it begins stops all the same), and an alert
// it shows is answered with its default button.
TEST_F(PackRequestWindowTest, TheRequestersEndStopsThePackAndAnswersItsAlerts)
{
    const CRequesterThread requester;
    const HANDLE waiting = DuplicateOf(requester);
    int answer = 0;
    fDuringRun = [&]
    {
        requester.End();
        const CMessageBoxWatchdog watchdog(L"Pack complete");
        answer = MessageBoxW(nullptr, L"The Vantle file has been packed successfully!", L"Pack complete",
                             MB_OKCANCEL | MB_DEFBUTTON1);
    };
    CPipe pipe;
    pipe.Write(Request(ANSI(In()), ANSI(Out())) + Requester(waiting, nullptr));
    EXPECT_EQ(Send(pipe.fRead), 1);
    EXPECT_EQ(answer, IDOK) << "the alert was left to the watchdog";
    EXPECT_GE(fStops, 1);
    EXPECT_EQ(fTrellis.fQuits, 0);
}

TEST_F(PackRequestWindowTest, AHandleThatCannotBeClosedIsAnsweredMinusOne)
{
    TWin32Calls calls = RealWin32Calls();
    calls.CloseHandle = [](HANDLE handle) -> BOOL
    {
        RealWin32Calls().CloseHandle(handle);
        return FALSE;
    };
    CWin32CallsOverride failingClose(calls);
    CPipe pipe;
    pipe.Write(Request(ANSI(In()), ANSI(Out())));
    EXPECT_EQ(Send(pipe.fRead), -1);
    EXPECT_EQ(fRuns.size(), 1u) << "the pack ran all the same";
}

TEST_F(PackRequestWindowTest, WithoutAHandleNothingIsReadAndTheSystemAnswers)
{
    LRESULT result = 7;
    EXPECT_FALSE(HandlePackRequestMessage(fHolder.fWindow, kPackRequestMessage, 0, 0, &result, fHolder));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(Send(nullptr), DefWindowProcW(fHolder.fWindow, kPackRequestMessage, 0, 0));
    EXPECT_TRUE(fRuns.empty());
}

TEST_F(PackRequestWindowTest, CloseAsksTheGUILibraryToQuitAndKeepsTheWindow)
{
    EXPECT_EQ(SendMessageW(fHolder.fWindow, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(fTrellis.fQuits, 1);
    EXPECT_TRUE(IsWindow(fHolder.fWindow));

    // A failing quit goes to the responder; nothing leaves the window procedure.
    fTrellis.fQuitStatus = kTrellisIllegalCallSequence;
    EXPECT_EQ(SendMessageW(fHolder.fWindow, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(fResponder.fResponses, 1);
    EXPECT_TRUE(IsWindow(fHolder.fWindow));
}

TEST_F(PackRequestWindowTest, TheWindowIsHiddenNamedAndGoneWithItsClassAfterDestruction)
{
    const HWND found = FindWindowW(L"VantlePacker Message Window", L"VantlePacker Message Window");
    EXPECT_EQ(found, fHolder.fWindow);
    EXPECT_FALSE(IsWindowVisible(fHolder.fWindow));
    const DWORD style = DWORD(GetWindowLongW(fHolder.fWindow, GWL_STYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_VISIBLE), DWORD(WS_CAPTION | WS_SYSMENU));

    // A second window cannot register the class: it fails and leaves the first answering.
    TPackRequestWindow second;
    EXPECT_THROW(CreatePackRequestWindow(&second, nullptr, nullptr), std::exception);
    EXPECT_EQ(second.fClassAtom, 0);
    EXPECT_EQ(second.fWindow, nullptr);
    EXPECT_EQ(SendMessageW(fHolder.fWindow, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(fTrellis.fQuits, 1);

    const HWND window = fHolder.fWindow;
    DestroyPackRequestWindow(&fHolder);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(fHolder.fClassAtom, 0);
    // The class is gone: it can be registered again.
    {
        TPackRequestWindow again;
        EXPECT_NO_THROW(CreatePackRequestWindow(&again, nullptr, nullptr));
        EXPECT_TRUE(IsWindow(again.fWindow));
    }
    EXPECT_EQ(FindWindowW(L"VantlePacker Message Window", nullptr), nullptr) << "destroyed with its holder";
}

TEST_F(PackRequestWindowTest, PathsArriveInTheANSICodePage)
{
    std::filesystem::create_directories(fScratch.Path() / L"Caf\u00e9");
    const TUTF16String cafe = fScratch.PathOf(u"Caf\u00e9") + u16('\\');
    CPipe pipe;
    pipe.Write(Request(ANSI(cafe), ANSI(Out())));
    EXPECT_EQ(Send(pipe.fRead), 1);
    EXPECT_EQ(fRuns, std::vector<std::string>{Ran(cafe, Out())});
}

// Folders named as devices, carried without their closing "\": each is taken as the folder, which
// its path without the "\" is not (it names the device), and reaches the pack.
TEST_F(PackRequestWindowTest, FoldersNamedAsDevicesReachThePack)
{
    const TUTF16String aux = fScratch.PathOf(u"Aux");
    const TUTF16String nul = fScratch.PathOf(u"nul.x");
    CFoldersPastDeviceNames folders;
    EXPECT_TRUE(folders.Make(NSTextPackage::AsWide(aux)));
    EXPECT_TRUE(folders.Make(NSTextPackage::AsWide(nul)));
    CPipe pipe;
    pipe.Write(Request(ANSI(aux), ANSI(nul)));
    EXPECT_EQ(Send(pipe.fRead), 1);
    EXPECT_EQ(fRuns, std::vector<std::string>{Ran(aux + u16('\\'), nul + u16('\\'))});
}

// An output folder gone between its making and the request (scripts/run makes it), or a source
// folder gone since the sender looked, is told as a pack tells it, by the alert that names the
// folder; no pack starts, and the request is answered as one that started none.
TEST(PackRequestOfAGoneFolder, IsToldByTheAlertOfTheMissingFolderAndStartsNoPack)
{
    const auto module = MakeProgramCodeModule(GetModuleHandleW(nullptr));
    CreateTrellisInterface();
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    NSFileLibTests::CScratchFolder scratch;
    std::filesystem::create_directories(scratch.Path() / "In");
    std::vector<std::string> runs;
    TPackRequestWindow holder;
    CreatePackRequestWindow(&holder, nullptr,
                            [&](const NSFileLibSupport::TDirSpecPtr&, const NSFileLibSupport::TDirSpecPtr&)
                            {
                                runs.push_back("ran");
                                return true;
                            });
    const TUTF16String gone = scratch.PathOf(u"Gone");
    const auto send = [&](const TUTF16String& input, const TUTF16String& output)
    {
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK); // records anew
        CPipe pipe;
        pipe.Write(Request(ANSI(input), ANSI(output)));
        EXPECT_EQ(SendMessageW(holder.fWindow, kPackRequestMessage, 0, reinterpret_cast<LPARAM>(pipe.fRead)),
                  0);
        EXPECT_FALSE(IsHandleOpen(pipe.fRead));
    };
    send(scratch.PathOf(u"In"), gone);
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()),
              "[Destination folder not found] The destination folder \xE2\x80\x9C" + UTF8(gone) +
                  "\\\xE2\x80\x9D could not be found. Packing is cancelled.\n");
    send(gone, scratch.PathOf(u"In"));
    EXPECT_EQ(DescribeAlerts(HeadlessAlerts()), "[Input folder not found] The input folder \xE2\x80\x9C" + UTF8(gone) +
                                                    "\xE2\x80\x9D could not be found. Packing is cancelled.\n");
    EXPECT_TRUE(runs.empty());
    DestroyPackRequestWindow(&holder);
    TrellisHeadless_Enable(0);
    ReleaseTrellisInterface();
}

TEST(PackRequestString, APathUpToTheBoundIsReadAndOneByteMoreIsRefused)
{
    NSFileLibTests::CScratchFolder scratch;
    for (const u32 length : {kMaxPackRequestPathBytes, kMaxPackRequestPathBytes + 1})
    {
        const TUTF16String path =
            scratch.Write(u"request", BigEndianLength(length) + std::string(length, 'a'));
        const HANDLE file =
            CreateFileW(NSTextPackage::AsWide(path), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        TUTF16String read;
        if (length == kMaxPackRequestPathBytes)
        {
            EXPECT_NO_THROW(ReadPackRequestString(read, file));
            EXPECT_EQ(read, TUTF16String(length, u16('a')));
        }
        else
            EXPECT_THROW(ReadPackRequestString(read, file), std::exception);
        CloseHandle(file);
    }
}

TEST(PackRequestString, BytesOfAnotherCodePageArriveGarbled)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << GetACP();
    CPipe pipe;
    pipe.Write(BigEndianLength(5) + "Caf\xC3\xA9"); // UTF-8
    TUTF16String read;
    ReadPackRequestString(read, pipe.fRead);
    EXPECT_EQ(UTF8(read), "Caf\xC3\x83\xC2\xA9"); // "CafÃ©"
    CloseHandle(pipe.fRead);
}
} // namespace
