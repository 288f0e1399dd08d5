// pack_driver_bench as its users run it: a process of its own given two folder paths, packing source
// folders made by the fixture writers; what it prints and its exit status.
#include "base/TextConversions.h"
#include "tests/filelib/ScratchFolder.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/FoldersPastDeviceNames.h"
#include "tests/support/ModulePath.h"
#include "tests/support/RenamedPackagePreset.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct TBenchRun
{
    DWORD fStatus = 0;
    std::string fOutput; // stdout and stderr
};

// One argument as the child's C runtime reads it back: backslashes before a quote, or before the
// closing quote, are doubled.
std::wstring QuotedArgument(const std::wstring& text)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : text)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    return quoted.append(2 * backslashes, L'\\') + L"\"";
}

TBenchRun RunBench(const std::wstring& source, const std::wstring& output)
{
    std::wstring commandLine =
        QuotedArgument(NSTextPackage::AsWide(NSTestSupport::ModulePath("pack_driver_bench.exe"))) + L" " +
        QuotedArgument(source) + L" " + QuotedArgument(output);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    TBenchRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
    {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = writeEnd;
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child);
    CloseHandle(writeEnd);
    if (started)
    {
        // The pipe ends once the bench has ended.
        char buffer[4096];
        DWORD count = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &count, nullptr) && count > 0)
            run.fOutput.append(buffer, count);
        WaitForSingleObject(child.hProcess, INFINITE);
        GetExitCodeProcess(child.hProcess, &run.fStatus);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    CloseHandle(readEnd);
    EXPECT_TRUE(started) << "pack_driver_bench did not start";
    return run;
}

// The lines of the output that begin so, without the beginning.
std::vector<std::string> LinesStarting(const std::string& output, const std::string& start)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with(start))
            lines.push_back(line.substr(start.size()));
    }
    return lines;
}

std::wstring Wide(const fs::path& path)
{
    return path.wstring();
}

std::string Narrow(const fs::path& path)
{
    return NSTextPackage::UTF16ToUTF8(NSTextPackage::FromWide(path.wstring().c_str()));
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

const char kAbortedAlert[] =
    "alert [Pack has been aborted] Problems were encountered during the packing of the "
    "Vantle. See the generated log file in the destination folder for more info.";

std::wstring FixtureFolder(const char* name)
{
    return Wide(NSTestSupport::PackFixtureFolder() / name) + L"\\";
}

// The folder's path as the bench prints it, ending in "\".
std::string FolderNamed(const fs::path& folder)
{
    return Narrow(folder) + "\\";
}

// An aborted pack exits 1 and names no package, whatever aborted it; its log is named and says so.
// A finished pack beside them exits 0 and names its package.
TEST(PackDriverBench, ExitsZeroAndNamesAPackageOnlyForAPackageItPutInPlace)
{
    struct TCase
    {
        const char* fName;
        // The source folder: a fixture's, or (when none is named) one made in the scratch folder.
        const char* fFixture;
        DWORD fStatus;
        const char* fAlert;
    };
    const TCase cases[] = {
        // The clean source with a preset whose reference the check finds broken.
        {"a reference the check finds broken", nullptr, 1, kAbortedAlert},
        {"samples named as devices (CON.aif)", "device-files", 1, kAbortedAlert},
        {"a clean source", "clean", 0,
         "alert [Pack complete] The Vantle file has been packed successfully! 9 files were added."},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.fName);
        const NSFileLibTests::CScratchFolder scratch;
        const fs::path out = scratch.Path() / "Out";
        fs::create_directories(out);
        const std::wstring source =
            test.fFixture ? FixtureFolder(test.fFixture) : Wide(scratch.Path() / "Source");
        if (!test.fFixture)
        {
            fs::copy(NSTestSupport::PackFixtureFolder() / "clean", scratch.Path() / "Source",
                     fs::copy_options::recursive);
            NSTestSupport::AddRenamedPackagePreset(scratch.Path() / "Source", "Gone.aif");
        }

        const TBenchRun run = RunBench(source, Wide(out));
        SCOPED_TRACE(run.fOutput);
        EXPECT_EQ(run.fStatus, test.fStatus);
        EXPECT_EQ(LinesStarting(run.fOutput, "alert "), LinesStarting(test.fAlert, "alert "));
        const std::vector<std::string> packages = LinesStarting(run.fOutput, "package ");
        const std::vector<std::string> logs = LinesStarting(run.fOutput, "log ");
        EXPECT_EQ(logs.size(), 1u);
        const std::string log = logs.empty() ? std::string() : ReadAll(fs::u8path(logs[0]));
        if (test.fStatus == 0)
        {
            EXPECT_EQ(packages, std::vector<std::string>{FolderNamed(out) + "pack_driver_bench.vtl"});
            EXPECT_TRUE(log.ends_with("Packing complete\r\n")) << log;
        }
        else
        {
            EXPECT_TRUE(packages.empty());
            EXPECT_FALSE(fs::exists(out / "pack_driver_bench.vtl"));
            EXPECT_TRUE(log.ends_with("Packing aborted\r\n")) << log;
        }
    }
}

// A folder argument is taken as Windows takes the path: "/" between names, doubled separators, "."
// and ".." steps; an output folder named as a device, or below one, is a folder as any other. Each
// folder refused is refused before any pack, saying why, and every alert is printed once: a path
// too long is counted as written, a drive with no "\" after it is no full path, and a path that
// begins "\\?\" or "\\.\", which Windows reads by rules of its own, is named as such.
TEST(PackDriverBench, TakesFolderArgumentsAsWindowsTakesThemAndSaysWhyItRefusesOne)
{
    const NSFileLibTests::CScratchFolder scratch;
    const std::wstring root = Wide(scratch.Path());
    CFoldersPastDeviceNames deviceFolders;
    // A folder of its own for each pack: none asks to replace an earlier package.
    for (const wchar_t* folder : {L"\\Slashed", L"\\Plain", L"\\Stepped", L"\\Doubled", L"\\PRN", L"\\LPT1",
                                  L"\\NUL", L"\\NUL\\COM1.x"})
        ASSERT_TRUE(deviceFolders.Make(root + folder));
    std::ofstream(scratch.Path() / "AFile") << "a file";
    const std::wstring clean = FixtureFolder("clean");
    const std::string packComplete =
        "alert [Pack complete] The Vantle file has been packed successfully! 9 files were added.";

    struct TCase
    {
        std::wstring fSource;
        std::wstring fOutput;
        // The folder packed into (below the scratch folder), or what the bench says of the refused
        // argument after "pack failed: the ".
        std::string fPackedInto;
        std::string fRefusal;
    };
    const auto quoted = [](const std::wstring& argument)
    {
        return "\xE2\x80\x9C" + NSTextPackage::UTF16ToUTF8(NSTextPackage::FromWide(argument.c_str())) +
               "\xE2\x80\x9D";
    };
    std::wstring slashed = root + L"/Slashed";
    for (wchar_t& c : slashed)
        c = c == L'\\' ? L'/' : c;
    const std::string scratchPath = Narrow(scratch.Path());
    // A folder path of 260 characters as written, one past the most a folder's path may have.
    ASSERT_TRUE(root.size() > 3 && root.size() < 259) << "the scratch folder's path does not suit the test";
    const std::wstring tooLong = root + L"\\" + std::wstring(260 - root.size() - 1, L'd');
    const std::vector<TCase> cases = {
        {clean, slashed, "Slashed", ""},
        {L"P:/clean", root + L"\\Plain\\", "Plain", ""},
        {L"P:\\Samples\\..\\clean\\.", root + L"\\Missing\\..\\Stepped", "Stepped", ""},
        {L"P:\\\\clean", root + L"\\\\Doubled\\\\", "Doubled", ""},
        {clean, root + L"\\PRN", "PRN", ""},
        {clean, root + L"\\LPT1\\", "LPT1", ""},
        {clean, root + L"\\NUL\\COM1.x", "NUL\\COM1.x", ""},
        {L"clean", root + L"\\Out", "",
         "source folder \xE2\x80\x9C"
         "clean\xE2\x80\x9D is no full Windows path: it begins with no drive (Z:\\) "
         "and no share (\\\\server\\share\\)"},
        {clean, root + L"\\Out.", "",
         "output folder " + quoted(root + L"\\Out.") +
             " cannot be reached: its name ends in a dot, which Windows drops from a path"},
        {clean, root + L"\\Dot \\Out", "",
         "output folder " + quoted(root + L"\\Dot \\Out") + " cannot be reached: the name of \xE2\x80\x9C" +
             scratchPath + "\\Dot \xE2\x80\x9D on its way ends in a blank, which Windows drops from a path"},
        {clean, root + L"\\O|t", "",
         "output folder " + quoted(root + L"\\O|t") +
             " cannot be reached: its name holds a character no Windows name may hold (* ? < > \" | : or a "
             "control character)"},
        {clean, root + L"\\AFile", "",
         "output folder " + quoted(root + L"\\AFile") + " is a file, not a folder"},
        {clean, root + L"\\Missing\\..\\Gone", "",
         "output folder " + quoted(root + L"\\Missing\\..\\Gone") + " does not exist"},
        {clean, tooLong, "",
         "output folder " + quoted(tooLong) +
             " cannot be reached: its path has 260 characters, more than 259"},
        {clean, tooLong + L"\\", "",
         "output folder " + quoted(tooLong + L"\\") +
             " cannot be reached: its path has 260 characters, more than 259"},
        {clean, L"Z:", "",
         "output folder \xE2\x80\x9CZ:\xE2\x80\x9D is no full Windows path: no \"\\\" follows its drive, "
         "so it goes on from the drive's current folder"},
        {clean, L"z:Out", "",
         "output folder \xE2\x80\x9Cz:Out\xE2\x80\x9D is no full Windows path: no \"\\\" follows its drive, "
         "so it goes on from the drive's current folder"},
        {clean, L"\\\\?\\" + root + L"\\Out ", "",
         "output folder " + quoted(L"\\\\?\\" + root + L"\\Out ") +
             " begins with \"\\\\?\\\", a form of path the pack is not given: give the folder from its drive "
             "(Z:\\) or share (\\\\server\\share\\)"},
        {clean, L"\\\\.\\" + root + L"\\Plain", "",
         "output folder " + quoted(L"\\\\.\\" + root + L"\\Plain") +
             " begins with \"\\\\.\\\", a form of path the pack is not given: give the folder from its drive "
             "(Z:\\) or share (\\\\server\\share\\)"},
    };
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(NSTextPackage::UTF16ToUTF8(
            NSTextPackage::FromWide((test.fSource + L" " + test.fOutput).c_str())));
        const TBenchRun run = RunBench(test.fSource, test.fOutput);
        SCOPED_TRACE(run.fOutput);
        if (test.fRefusal.empty())
        {
            EXPECT_EQ(run.fStatus, 0u);
            EXPECT_EQ(LinesStarting(run.fOutput, "alert "), LinesStarting(packComplete, "alert "));
            const std::string folder = FolderNamed(scratch.Path()) + test.fPackedInto + "\\";
            EXPECT_EQ(LinesStarting(run.fOutput, "package "),
                      std::vector<std::string>{folder + "pack_driver_bench.vtl"});
            const std::vector<std::string> logs = LinesStarting(run.fOutput, "log ");
            EXPECT_EQ(logs.size(), 1u);
            for (const std::string& log : logs)
                EXPECT_TRUE(log.starts_with(folder + "Test Bank packing log ")) << log;
            EXPECT_EQ(run.fOutput.find("pack failed"), std::string::npos);
        }
        else
        {
            EXPECT_EQ(run.fStatus, 1u);
            EXPECT_EQ(LinesStarting(run.fOutput, "pack failed: the "),
                      std::vector<std::string>{test.fRefusal});
            EXPECT_TRUE(LinesStarting(run.fOutput, "before phase ").empty()) << "a pack ran";
        }
    }
}
} // namespace
