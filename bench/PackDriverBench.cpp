// Packs a source folder headlessly through the pack driver and measures it: every alert is
// answered by its default button and printed, each phase is printed with its wall time.
//
// Usage: pack_driver_bench SOURCE_FOLDER OUTPUT_FOLDER (Windows paths)
// Prints: one line per alert, "phase P seconds T working_set_mb W peak_mb M" per phase (the
// working set at the phase's end and the peak so far), each after "before phase P seconds T"
// (the time since the pack began or the previous phase ended, spent outside any phase), then
// "package PATH" when the pack put its package in place, "log PATH" (or "log none"), "after phases
// seconds T" (from the end of the last phase to the pack's return: log, placing the package,
// alerts), "seconds T" for the whole pack and "peak_working_set_mb M". The package and the log are
// the very files the pack told it put in place, while they hold their names. Exits 0 only after a
// finished pack, 1 after any other outcome, 2 for a wrong count of arguments. A folder argument is
// taken as Windows takes a full path ("/" or "\" between names, "." and ".." steps); one that names
// no folder the pack can be given ends it with "pack failed: " naming the argument and why, before
// any pack.
#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "bench/PeakMemory.h"
#include "content/package/VantleInfo.h"
#include "content/vfs/ItemDatabase.h"
#include "dlls/trellis/TrellisHeadless.h"
#include "filelib/FileIdentity.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/WinFiles.h"
#include "filelib/WinPaths.h"
#include "gui/TrellisInterface.h"
#include "packing/phases/PackDriver.h"
#include "packing/phases/PlacedFiles.h"
#include "packing/phases/UnexpectedFailures.h"

#include <objbase.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

// Prints the alerts shown since the last call: each once, whatever way the run ends.
void PrintAlerts()
{
    static u32 printed = 0;
    u32 count = 0;
    TrellisHeadless_CountRecords(&count);
    for (; printed < count; ++printed)
    {
        static TTrellisHeadlessRecord record{};
        TrellisHeadless_GetRecord(printed, &record);
        std::printf("alert [%s] %s\n", NSTextPackage::UTF16ToUTF8(record.fAlert.fTitle).c_str(),
                    NSTextPackage::UTF16ToUTF8(record.fAlert.fMessage).c_str());
    }
}

// The files the pack tells it puts in place in its output folder, each known by the identity of the
// file told, which a move keeps: a file of its name that the pack did not make, or one it never
// moved there, is none of them.
class CPlacedFiles
{
public:
    CPlacedFiles()
        : fListening(
              [this](const NSTextPackage::TUTF16String& file, const NSTextPackage::TUTF16String& name)
              {
                  if (const auto identity = IdentityOf(NSTextPackage::AsWide(file)))
                      fPlaced[name] = *identity;
                  else
                      fPlaced.erase(name);
              })
    {
    }

    // The paths of the files told that hold their names in the folder (ending in "\") now, by name.
    std::map<NSTextPackage::TUTF16String, NSTextPackage::TUTF16String>
    InPlace(const NSTextPackage::TUTF16String& folder) const
    {
        std::map<NSTextPackage::TUTF16String, NSTextPackage::TUTF16String> inPlace;
        for (const auto& [name, identity] : fPlaced)
            if (IdentityOf(NSTextPackage::AsWide(folder + name)) == identity)
                inPlace[name] = folder + name;
        return inPlace;
    }

private:
    std::map<NSTextPackage::TUTF16String, TFileIdentity> fPlaced;
    const NSVantlePacking::CPlacedFileListening fListening;
};

std::string Quoted(const NSTextPackage::TUTF16String& text)
{
    return "\xE2\x80\x9C" + NSTextPackage::UTF16ToUTF8(text) + "\xE2\x80\x9D";
}

// A folder argument as Windows takes it (measured under Wine): "/" separates names as "\" does,
// empty names and "." steps are dropped, and a ".." step takes back the name before it, never the
// volume. Unlike the platform, names are kept as given: it drops the blanks and dots that end a
// name, so that a path through a name so ended (made on the Linux side) leads to another folder or
// to none.
struct TFolderArgument
{
    NSTextPackage::TUTF16String fVolume; // "Z:\" or "\\server\share\"; empty when none begins it
    std::string fWhyNoVolume;            // when none begins it
    std::vector<NSTextPackage::TUTF16String> fNames;

    NSTextPackage::TUTF16String FolderPath(std::size_t names) const
    {
        NSTextPackage::TUTF16String path = fVolume;
        for (std::size_t i = 0; i < names; ++i)
            path += fNames[i] + u16(u'\\');
        return path;
    }
    NSTextPackage::TUTF16String FolderPath() const { return FolderPath(fNames.size()); }
};

TFolderArgument ReadFolderArgument(const wchar_t* argument)
{
    const NSTextPackage::TUTF16String given = NSTextPackage::FromWide(argument);
    NSTextPackage::TUTF16String text = given;
    for (u16& unit : text)
        if (unit == u'/')
            unit = u'\\';
    std::vector<NSTextPackage::TUTF16String> names;
    for (std::size_t start = 0; start <= text.size();)
    {
        const std::size_t end = std::min(text.find(u16(u'\\'), start), text.size());
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    TFolderArgument folder;
    std::size_t first = 0;
    const auto isDrive = [](const NSTextPackage::TUTF16String& name)
    {
        return name.size() == 2 && name[1] == u':' &&
               ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    };
    const bool isDevicePath =
        names.size() >= 3 && names[0].empty() && names[1].empty() &&
        (names[2] == NSTextPackage::FromUTF8("?") || names[2] == NSTextPackage::FromUTF8("."));
    if (isDevicePath)
    {
        // Windows reads what follows such a beginning by rules of its own, not as a shell path.
        folder.fWhyNoVolume = "begins with \"" + NSTextPackage::UTF16ToUTF8(given.substr(0, 4)) +
                              "\", a form of path the pack is not given: give the folder from its drive "
                              "(Z:\\) or share (\\\\server\\share\\)";
        return folder;
    }
    if (names.size() >= 2 && isDrive(names[0]))
    {
        folder.fVolume = names[0] + u16(u'\\');
        first = 1;
    }
    else if (names.size() >= 4 && names[0].empty() && names[1].empty() && !names[2].empty() &&
             !names[3].empty())
    {
        folder.fVolume = NSTextPackage::FromUTF8("\\\\") + names[2] + u16(u'\\') + names[3] + u16(u'\\');
        first = 4;
    }
    else
    {
        // "Z:" alone, or "Z:" and a name, goes on from the drive's current folder.
        folder.fWhyNoVolume =
            isDrive(names[0].substr(0, 2))
                ? "is no full Windows path: no \"\\\" follows its drive, so it goes on from "
                  "the drive's current folder"
                : "is no full Windows path: it begins with no drive (Z:\\) and no share "
                  "(\\\\server\\share\\)";
        return folder;
    }
    for (std::size_t i = first; i < names.size(); ++i)
    {
        if (names[i].empty() || names[i] == NSTextPackage::FromUTF8("."))
            continue;
        if (names[i] == NSTextPackage::FromUTF8(".."))
        {
            if (!folder.fNames.empty())
                folder.fNames.pop_back();
            continue;
        }
        folder.fNames.push_back(names[i]);
    }
    return folder;
}

// Why the argument names no folder the pack can be given; empty when it names one.
std::string WhyNoFolder(const TFolderArgument& folder)
{
    if (folder.fVolume.empty())
        return folder.fWhyNoVolume;
    for (std::size_t i = 0; i < folder.fNames.size(); ++i)
    {
        const NSTextPackage::TUTF16String& name = folder.fNames[i];
        const std::string last =
            i + 1 == folder.fNames.size()
                ? "its name"
                : "the name of " + Quoted(WinFolderPathAsWritten(folder.FolderPath(i + 1))) + " on its way";
        if (!WinIsNameReachedAtPathEnd(name))
            return "cannot be reached: " + last + " ends in " + (name.back() == u' ' ? "a blank" : "a dot") +
                   ", which Windows drops from a path";
        if (WinHasInvalidNameCharacter(name))
            return "cannot be reached: " + last +
                   " holds a character no Windows name may hold (* ? < > \" | : or a control character)";
        if (name.size() > kWinMaxNameUnits)
            return "cannot be reached: " + last + " is longer than " + std::to_string(kWinMaxNameUnits) +
                   " characters";
    }
    const NSTextPackage::TUTF16String path = folder.FolderPath();
    if (path.size() > kWinMaxPathUnits)
    {
        // Counted as the path is written, without the closing "\" the bound counts.
        const std::size_t closing = path.size() - WinFolderPathAsWritten(path).size();
        return "cannot be reached: its path has " + std::to_string(path.size() - closing) +
               " characters, more than " + std::to_string(kWinMaxPathUnits - closing);
    }
    if (!WinIsValidPath(path))
        return "is no Windows path the pack can be given";
    if (WinDoesDirectoryExist(path))
        return {};
    return WinDoesFileExist(WinFolderPathAsWritten(path)) ? "is a file, not a folder" : "does not exist";
}

// The folder the argument names, or the reason it names none, printed after "pack failed: ".
NSFileLibSupport::TDirSpecPtr FolderArgument(const char* role, const wchar_t* argument)
{
    const TFolderArgument folder = ReadFolderArgument(argument);
    const std::string why = WhyNoFolder(folder);
    if (why.empty())
    {
        try
        {
            return NSFileLibSupport::DirSpecFromWinPath(folder.FolderPath());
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
int PackAndPrint(const NSFileLibSupport::TDirSpecPtr& source, const NSFileLibSupport::TDirSpecPtr& output)
{
    CVantleInfo info;
    std::shared_ptr<NSFerrant::CVRAMBitmap> splash;
    const auto outputFile = std::make_shared<NSFileLibSupport::CRobustFileSpec>(
        output.get(), NSTextPackage::FromUTF8("pack_driver_bench.vtl"));
    const TClock::time_point start = TClock::now();
    CPrintingProgress progress;
    const CPlacedFiles placed;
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
    auto inPlace = placed.InPlace(NSFileLibSupport::GetDirWinPath(output.get()));
    if (const auto package = inPlace.find(outputFile->GetFileName()); package != inPlace.end())
    {
        std::printf("package %s\n", NSTextPackage::UTF16ToUTF8(package->second).c_str());
        inPlace.erase(package);
    }
    // Every file the pack puts in place but its package is its log.
    std::printf("log %s\nafter phases seconds %.3f\nseconds %.3f\npeak_working_set_mb %.1f\n",
                inPlace.empty() ? "none" : NSTextPackage::UTF16ToUTF8(inPlace.begin()->second).c_str(),
                afterPhases, seconds, NSBench::PeakWorkingSetMB());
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
        status = source && output ? PackAndPrint(source, output) : 1;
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
