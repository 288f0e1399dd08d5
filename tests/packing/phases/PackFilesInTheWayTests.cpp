// A file in the output folder that does not give way to the pack's own of its name (the earlier
// package, or what an earlier pack left there) is named with why: before the work where the system
// tells it, else when it refuses the pack, then in the log too. The earlier package stays as it
// was and the pack leaves nothing of its own.
#include "tests/packing/phases/PackVantleFixture.h"

#include <variant>

namespace
{
using namespace NSPackVantleTests;

// The text on its standard output with which the holding child tells that it holds its file.
constexpr const char* kFileHeld = "VANTLE FILE HELD";

// The child of CHeldByAnotherProgram: holds the file open, reading it and letting others read and
// write it but not delete it, as a program playing from it does, until it is ended.
TEST(FileHeldByAnotherProgram, Child)
{
    const std::string path = EnvironmentValue("VANTLE_HOLD_FILE");
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test that has a file held by another program";
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::printf("%s\n", kFileHeld);
    std::fflush(stdout);
    // The parent never writes to the child's input: the read lasts until the child is ended.
    char never = 0;
    std::fread(&never, 1, 1, stdin);
    CloseHandle(file);
}

// A file held open by another Windows program (this test program, started as the child above)
// while the object lives.
class CHeldByAnotherProgram
{
public:
    explicit CHeldByAnotherProgram(const fs::path& file)
    {
        SetEnvironmentVariableW(L"VANTLE_HOLD_FILE", file.c_str());
        fChild.emplace(L"FileHeldByAnotherProgram.Child", kFileHeld, 0);
        SetEnvironmentVariableW(L"VANTLE_HOLD_FILE", nullptr);
        EXPECT_TRUE(fChild->Ready()) << fChild->Said();
    }

private:
    std::optional<CChildCase> fChild;
};

// A file held open by this program while the object lives, shared as given.
class CHeldHere
{
public:
    CHeldHere(const fs::path& file, DWORD sharing)
        : fFile(CreateFileW(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr))
    {
        EXPECT_NE(fFile, INVALID_HANDLE_VALUE);
    }
    ~CHeldHere()
    {
        if (fFile != INVALID_HANDLE_VALUE)
            CloseHandle(fFile);
    }
    CHeldHere(const CHeldHere&) = delete;
    CHeldHere& operator=(const CHeldHere&) = delete;

private:
    HANDLE fFile;
};

// The Linux path of a file, as Wine maps it.
std::string UnixPathOf(const fs::path& file)
{
    using TUnixFileName = char*(CDECL*)(LPCWSTR);
    const auto unixFileName = reinterpret_cast<TUnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr)
        return {};
    char* const path = unixFileName(file.c_str());
    if (path == nullptr)
        return {};
    const std::string unixPath = path;
    HeapFree(GetProcessHeap(), 0, path);
    return unixPath;
}

// Whether a program may open the file to write it, as it may unless the file is immutable; the
// open writes nothing.
bool IsWritable(const fs::path& file)
{
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

// Starts chattr on the file with the flag given ("+i", "-i") and waits until the file is as the
// flag makes it.
bool Chattr(const char* flag, const fs::path& file, DWORD milliseconds)
{
    const std::string unixPath = UnixPathOf(file);
    if (unixPath.empty() || GetFileAttributesW(L"Z:\\usr\\bin\\chattr") == INVALID_FILE_ATTRIBUTES)
        return false;
    const std::wstring widePath = fs::path(std::u8string(unixPath.begin(), unixPath.end())).wstring();
    if (!StartLinuxProgram(L"Z:\\usr\\bin\\chattr",
                           L"chattr " + std::wstring(flag, flag + 2) + L" \"" + widePath + L"\"", file.parent_path()))
        return false;
    const bool immutable = flag[0] == '+';
    return WaitFor([&] { return IsWritable(file) != immutable; }, milliseconds);
}

// A file that no one may change, rename or delete while the object lives (the Linux immutable
// flag, which only the superuser sets); Made() tells whether it could be set. Once it could not,
// no other is tried.
class CImmutable
{
public:
    explicit CImmutable(fs::path file) : fFile(std::move(file))
    {
        // A loaded machine starts the program in well under this; one that cannot set the flag
        // never does.
        constexpr DWORD kStart = 20000;
        fMade = sCanBeMade && Chattr("+i", fFile, kStart);
        sCanBeMade = fMade;
    }
    ~CImmutable()
    {
        if (fMade)
        {
            EXPECT_TRUE(Chattr("-i", fFile, 60000)) << "the file stays immutable";
        }
    }
    CImmutable(const CImmutable&) = delete;
    CImmutable& operator=(const CImmutable&) = delete;
    bool Made() const { return fMade; }

private:
    static inline bool sCanBeMade = true;
    fs::path fFile;
    bool fMade = false;
};

// A file marked read-only while the object lives.
class CReadOnly
{
public:
    explicit CReadOnly(fs::path file) : fFile(std::move(file))
    {
        EXPECT_TRUE(SetFileAttributesW(fFile.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    ~CReadOnly() { SetFileAttributesW(fFile.c_str(), FILE_ATTRIBUTE_NORMAL); }
    CReadOnly(const CReadOnly&) = delete;
    CReadOnly& operator=(const CReadOnly&) = delete;

private:
    fs::path fFile;
};

using TObstacle = std::variant<std::monostate, CHeldHere, CHeldByAnotherProgram, CReadOnly, CImmutable>;

enum class EObstacle
{
    kHeldHere,             // open in this program, sharing reading and writing
    kHeldHereSharingDeletion,
    kHeldByAnotherProgram, // sharing reading and writing
    kReadOnly,
    kImmutable,
};

void PutObstacle(TObstacle& obstacle, EObstacle kind, const fs::path& file)
{
    switch (kind)
    {
    case EObstacle::kHeldHere:
        obstacle.emplace<CHeldHere>(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
        return;
    case EObstacle::kHeldHereSharingDeletion:
        obstacle.emplace<CHeldHere>(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        return;
    case EObstacle::kHeldByAnotherProgram:
        obstacle.emplace<CHeldByAnotherProgram>(file);
        return;
    case EObstacle::kReadOnly:
        obstacle.emplace<CReadOnly>(file);
        return;
    case EObstacle::kImmutable:
        obstacle.emplace<CImmutable>(file);
        return;
    }
}

// Every way a file of the pack's names may stand in the way, and where the pack tells it: before
// the work (before the question about the earlier package when the file is found in the way
// before it is asked), or when the system refuses the pack, with the log. A file that gives way
// under Wine, as a read-only lock or unfinished package does, is replaced and the pack goes on.
TEST_F(PackVantleTest, AFileThatCannotBeReplacedIsNamedWithWhy)
{
    enum class EWhen
    {
        kBeforeTheQuestion,
        kBeforeTheWork,
        kAtTheRefusal,
        kNever, // the pack replaces it
    };
    struct TCase
    {
        const char* fFile; // in the output folder
        EObstacle fObstacle;
        std::optional<u32> fAfterPhase; // put in the way as this phase ends; none: before the pack
        EWhen fWhen;
        const char* fWhy;
    };
    const char* kPackage = "Test Bank.vtl";
    const char* kLock = "~Test Bank.vtl.packing.lock";
    const char* kUnfinished = "~Test Bank.vtl.packing.tmp";
    const char* kPendingLog = "~Test Bank.vtl.packing.log";
    const char* kOpen = "it is open in another program";
    const char* kReadOnly = "it is read-only";
    const char* kRefused = "access to it is refused";
    const TCase kCases[] = {
        {kPackage, EObstacle::kHeldHere, std::nullopt, EWhen::kBeforeTheQuestion, kOpen},
        {kPackage, EObstacle::kHeldByAnotherProgram, std::nullopt, EWhen::kBeforeTheQuestion, kOpen},
        {kPackage, EObstacle::kReadOnly, std::nullopt, EWhen::kBeforeTheQuestion, kReadOnly},
        {kPackage, EObstacle::kHeldHere, 3, EWhen::kAtTheRefusal, kOpen},
        {kPackage, EObstacle::kHeldHereSharingDeletion, std::nullopt, EWhen::kAtTheRefusal, kOpen},
        {kPackage, EObstacle::kReadOnly, 8, EWhen::kAtTheRefusal, kReadOnly},
        {kPackage, EObstacle::kImmutable, std::nullopt, EWhen::kAtTheRefusal, kRefused},
        {kLock, EObstacle::kReadOnly, std::nullopt, EWhen::kNever, ""},
        {kLock, EObstacle::kImmutable, std::nullopt, EWhen::kBeforeTheQuestion, kRefused},
        {kLock, EObstacle::kHeldByAnotherProgram, std::nullopt, EWhen::kBeforeTheQuestion, kOpen},
        {kUnfinished, EObstacle::kReadOnly, std::nullopt, EWhen::kNever, ""},
        {kUnfinished, EObstacle::kImmutable, std::nullopt, EWhen::kAtTheRefusal, kRefused},
        {kPendingLog, EObstacle::kReadOnly, std::nullopt, EWhen::kBeforeTheWork, kReadOnly},
        {kPendingLog, EObstacle::kImmutable, std::nullopt, EWhen::kBeforeTheWork, kRefused},
    };
    UseSource("clean");
    const std::string earlier = "the earlier package";
    const std::string left = "left by an earlier pack";
    const std::string out = Narrow(FolderPath("Out"));
    for (const TCase& test : kCases)
    {
        const char* obstacleNames[] = {"held here", "held here sharing its deletion", "held by another program",
                                       "read-only", "immutable"};
        SCOPED_TRACE(std::string(test.fFile) + " " + obstacleNames[int(test.fObstacle)] +
                     (test.fAfterPhase ? " after phase " + std::to_string(*test.fAfterPhase) : ""));
        ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
        std::ofstream(Package(), std::ios::binary) << earlier;
        const fs::path file = Out() / test.fFile;
        const bool leftover = file != Package();
        if (leftover)
            std::ofstream(file, std::ios::binary) << left;
        TObstacle obstacle;
        CRecordingProgress progress;
        if (test.fAfterPhase)
            progress.fOnEndPhase = [&](u32 phase)
            {
                if (phase == *test.fAfterPhase)
                    PutObstacle(obstacle, test.fObstacle, file);
            };
        else
            PutObstacle(obstacle, test.fObstacle, file);
        if (const CImmutable* immutable = std::get_if<CImmutable>(&obstacle); immutable && !immutable->Made())
        {
            std::printf("skipped %s, immutable: chattr +i could not be run on it (no /usr/bin/chattr, or not "
                        "the superuser)\n",
                        test.fFile);
            fs::remove(file);
            continue;
        }
        const bool packed = Pack(&progress);
        const std::string alerts = DescribeAlerts(HeadlessAlerts());
        const std::string stoppedBy = "the file \xE2\x80\x9C" + out + test.fFile +
                                      "\xE2\x80\x9D, which cannot be replaced as " + test.fWhy + ".";
        const std::string stopped = "[Pack has been aborted] The packing of the Vantle was stopped by " + stoppedBy;
        std::vector<std::string> names{"Test Bank.vtl"};
        switch (test.fWhen)
        {
        case EWhen::kBeforeTheQuestion:
        case EWhen::kBeforeTheWork:
            EXPECT_FALSE(packed);
            EXPECT_EQ(alerts, (test.fWhen == EWhen::kBeforeTheWork ? ReplaceAlert() : std::string()) + stopped +
                                  " Packing is cancelled.\n");
            EXPECT_TRUE(progress.fPhases.empty()) << "the work was begun";
            break;
        case EWhen::kAtTheRefusal:
            EXPECT_FALSE(packed);
            EXPECT_EQ(alerts, ReplaceAlert() + stopped +
                                  " See the generated log file in the destination folder for more info.\n");
            EXPECT_EQ(LogTexts(), "Stopped by " + stoppedBy + "\r\nPacking aborted\r\n");
            for (const fs::path& log : Logs())
                names.push_back(log.filename().string());
            break;
        case EWhen::kNever:
            EXPECT_TRUE(packed) << alerts;
            EXPECT_EQ(alerts, ReplaceAlert() + "[Pack complete] The Vantle file has been packed successfully! 9 "
                                               "files were added.\n");
            for (const fs::path& log : Logs())
                names.push_back(log.filename().string());
            break;
        }
        obstacle.emplace<std::monostate>();
        if (test.fWhen == EWhen::kNever)
        {
            EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 9u);
        }
        else
        {
            EXPECT_EQ(ReadAll(Package()), earlier);
            if (leftover)
            {
                EXPECT_EQ(ReadAll(file), left);
                names.push_back(test.fFile);
            }
        }
        std::sort(names.begin(), names.end());
        EXPECT_TRUE(WaitFor([&] { return OutputNames() == names; })) << testing::PrintToString(OutputNames());
        for (const fs::path& log : Logs())
            fs::remove(log);
        if (leftover)
        {
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            fs::remove(file);
        }
    }
    // With nothing in the way, the earlier package is replaced.
    ASSERT_EQ(TrellisHeadless_Enable(1), kTrellisOK);
    std::ofstream(Package(), std::ios::binary) << earlier;
    ASSERT_TRUE(Pack(nullptr)) << DescribeAlerts(HeadlessAlerts());
    EXPECT_EQ(NSPackingTests::ReadPackageIndependently(Package()).fFileCount, 9u);
}
} // namespace
