// Packs a source folder headlessly through the pack driver and measures it: every alert is
// answered by its default button and printed, each phase is printed with its wall time.
//
// Usage: pack_driver_bench SOURCE_FOLDER OUTPUT_FOLDER (Windows paths)
// Prints: one line per alert, "phase P seconds T working_set_mb W peak_mb M" per phase (the
// working set at the phase's end and the peak so far), each after "before phase P seconds T"
// (the time since the pack began or the previous phase ended, spent outside any phase), then
// "package PATH", "log PATH" (or "log none"), "after phases seconds T" (from the end of the last
// phase to the pack's return: log, placing the package, alerts), "seconds T" for the whole pack and
// "peak_working_set_mb M". A folder argument that names no folder the pack can be given ends it
// with "pack failed: " naming the argument and why, before any pack.
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "bench/PeakMemory.h"
#include "content/package/VantleInfo.h"
#include "content/vfs/ItemDatabase.h"
#include "dlls/trellis/TrellisHeadless.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/WinFiles.h"
#include "filelib/WinPaths.h"
#include "gui/TrellisInterface.h"
#include "packing/phases/PackDriver.h"
#include "packing/phases/UnexpectedFailures.h"

#include <objbase.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace
{
using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

class CPrintingProgress final : public NSVantlePacking::IVantlePackingProgress
{
public:
    void BeginPhase(TPackJobHandle&, u32 phase, u64) override
    {
        std::printf("before phase %u seconds %.3f\n", phase, SecondsSince(fPhaseEnd));
        fPhaseStart = TClock::now();
    }
    void Item(TPackJobHandle&, u64, const CSourceNode*, const NSTextPackage::TUTF16String&) override {}
    void EndPhase(TPackJobHandle&, u32 phase) override
    {
        fPhaseEnd = TClock::now();
        std::printf("phase %u seconds %.3f working_set_mb %.1f peak_mb %.1f\n", phase,
                    std::chrono::duration<double>(fPhaseEnd - fPhaseStart).count(), NSBench::WorkingSetMB(),
                    NSBench::PeakWorkingSetMB());
    }
    void Continue(TPackJobHandle&, u64, u64) override {}
    TClock::time_point GetPhaseEnd() const { return fPhaseEnd; }

private:
    TClock::time_point fPhaseStart = TClock::now();
    // When the last phase ended; before the first, when the pack began.
    TClock::time_point fPhaseEnd = TClock::now();
};

void PrintAlerts()
{
    u32 count = 0;
    TrellisHeadless_CountRecords(&count);
    for (u32 i = 0; i < count; ++i)
    {
        static TTrellisHeadlessRecord record{};
        TrellisHeadless_GetRecord(i, &record);
        std::printf("alert [%s] %s\n", NSTextPackage::UTF16ToUTF8(record.fAlert.fTitle).c_str(),
                    NSTextPackage::UTF16ToUTF8(record.fAlert.fMessage).c_str());
    }
}

// The newest packing log of the folder; "none" when it holds none.
std::string FindNewestLog(const wchar_t* folder)
{
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().wstring().find(L" packing log ") != std::wstring::npos &&
            (newest.empty() || entry.last_write_time() > std::filesystem::last_write_time(newest)))
            newest = entry.path();
    return newest.empty() ? "none" : NSTextPackage::UTF16ToUTF8(NSTextPackage::FromWide(newest.c_str()));
}

NSTextPackage::TUTF16String FolderPath(const wchar_t* path)
{
    std::wstring text(path);
    if (!text.empty() && text.back() != L'\\')
        text += L'\\';
    return NSTextPackage::FromWide(text.c_str());
}

std::string Quoted(const NSTextPackage::TUTF16String& text)
{
    return "\xE2\x80\x9C" + NSTextPackage::UTF16ToUTF8(text) + "\xE2\x80\x9D";
}

// Why the argument names no folder the pack can be given; empty when it names one. The platform
// drops the blanks and dots that end a name, so that a path through a name so ended (made on the
// Linux side) leads to another folder or to none: the argument is read name by name as given.
std::string WhyNoFolder(const wchar_t* argument)
{
    const NSTextPackage::TUTF16String folder = WinFolderPathAsWritten(FolderPath(argument));
    for (std::size_t start = 0; start < folder.size();)
    {
        const std::size_t end = std::min(folder.find(u16(u'\\'), start), folder.size());
        const NSTextPackage::TUTF16String name = folder.substr(start, end - start);
        const bool step = name == NSTextPackage::FromUTF8(".") || name == NSTextPackage::FromUTF8("..");
        if (!step && !WinIsNameReachedAtPathEnd(name))
            return std::string("cannot be reached: ") +
                   (end == folder.size() ? "its name"
                                         : "the name of " + Quoted(folder.substr(0, end)) + " on its way") +
                   " ends in " + (name.back() == u' ' ? "a blank" : "a dot") +
                   ", which Windows drops from a path";
        start = end + 1;
    }
    if (!WinIsValidPath(FolderPath(argument)))
        return "is no full Windows path (Z:\\folder) of at most 260 characters without * ? < > \" |";
    if (WinDoesDirectoryExist(FolderPath(argument)))
        return {};
    return WinDoesFileExist(folder) ? "is a file, not a folder" : "does not exist";
}

// The folder the argument names, or the reason it names none, printed after "pack failed: ".
NSFileLibSupport::TDirSpecPtr FolderArgument(const char* role, const wchar_t* argument)
{
    const std::string why = WhyNoFolder(argument);
    if (why.empty())
    {
        try
        {
            return NSFileLibSupport::DirSpecFromWinPath(FolderPath(argument));
        }
        catch (const std::exception& failure)
        {
            std::fprintf(
                stderr, "pack failed: the %s %s cannot be read: %s\n", role,
                Quoted(NSTextPackage::FromWide(argument)).c_str(),
                NSTextPackage::UTF16ToUTF8(NSVantlePacking::DescribeUnexpectedFailure(&failure)).c_str());
            return nullptr;
        }
    }
    std::fprintf(stderr, "pack failed: the %s %s %s\n", role,
                 Quoted(NSTextPackage::FromWide(argument)).c_str(), why.c_str());
    return nullptr;
}

// Packs the folder into the output folder and prints what the pack did; answers the exit status.
int PackAndPrint(const NSFileLibSupport::TDirSpecPtr& source, const NSFileLibSupport::TDirSpecPtr& output,
                 const wchar_t* outputArgument)
{
    CVantleInfo info;
    std::shared_ptr<NSFerrant::CVRAMBitmap> splash;
    const auto outputFile = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
        output.get(), NSTextPackage::FromUTF8("pack_driver_bench.vtl"));
    const TClock::time_point start = TClock::now();
    CPrintingProgress progress;
    int status = 0;
    try
    {
        NSVantlePacking::PackVantle(source, outputFile, info, splash, 0, &progress);
    }
    catch (const NSQuorral::XSilentAbort&)
    {
        status = 1;
    }
    const double seconds = SecondsSince(start);
    const double afterPhases = SecondsSince(progress.GetPhaseEnd());
    PrintAlerts();
    std::printf("package %s\n", NSTextPackage::UTF16ToUTF8(NSFileLibSupport::GetDirWinPath(output.get()) +
                                                           outputFile->GetFileName())
                                    .c_str());
    std::printf("log %s\nafter phases seconds %.3f\nseconds %.3f\npeak_working_set_mb %.1f\n",
                FindNewestLog(outputArgument).c_str(), afterPhases, seconds, NSBench::PeakWorkingSetMB());
    return status;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: pack_driver_bench SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CreateTrellisInterface();
    TrellisHeadless_Enable(1);
    int status = 0;
    try
    {
        CItemDatabase database;
        gItemDatabase = &database;
        const NSFileLibSupport::TDirSpecPtr source = FolderArgument("source folder", argv[1]);
        const NSFileLibSupport::TDirSpecPtr output =
            source ? FolderArgument("output folder", argv[2]) : nullptr;
        status = source && output ? PackAndPrint(source, output, argv[2]) : 1;
        gItemDatabase = nullptr;
    }
    catch (const std::exception& failure)
    {
        PrintAlerts();
        // A failure of the libraries may carry no text: its kind and what it names are told then.
        const std::string text =
            *failure.what() != 0
                ? failure.what()
                : NSTextPackage::UTF16ToUTF8(NSVantlePacking::DescribeUnexpectedFailure(&failure));
        std::fprintf(stderr, "pack failed: %s\n", text.c_str());
        status = 1;
    }
    TrellisHeadless_Enable(0);
    ReleaseTrellisInterface();
    return status;
}
