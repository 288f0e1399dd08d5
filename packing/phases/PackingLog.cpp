/*
 * Composes a pack's text log, names it and puts it in the output folder. WriteLogBody passes the
 * contents through CLogWriter section by section, leaving out sections that have nothing to show,
 * and closes with whether the pack was complete. A log gets its place in one of two ways:
 * WritePackingLog picks a free name and writes under it directly, or WritePackingLogAs writes
 * under a name the caller gives and PutPackingLogInPlace later picks the final name and moves the
 * file there. Both ways tell the listener of placed files.
 */
#include "packing/phases/PackingLog.h"

#include "base/Clock.h"
#include "base/OpenWithShell.h"
#include "base/TextCompare.h"
#include "base/LossyTextConversions.h"
#include "base/TextConversions.h"
#include "base/TextTemplates.h"
#include "filelib/FileLibAccess.h"
#include "filelib/FileMedia.h"
#include "filelib/RobustFileSpec.h"
#include "filelib/WinFiles.h"
#include "gui/TrellisUtils.h"
#include "base/FourCC.h"
#include "base/Media.h"
#include "base/NumberText.h"
#include "packing/phases/PackageFileNames.h"
#include "packing/phases/PlacedFiles.h"
#include "packing/job/SourcePaths.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>

namespace NSVantlePacking
{
namespace
{
using NSTextPackage::TUTF16String;

// A threshold, not a limit: the line that reaches it is written whole with the rest, so a piece
// may be larger.
constexpr std::size_t kLogPieceBytes = 65536;
constexpr u16 kLogStringTable = 128;
constexpr u16 kLogNameString = 71;
constexpr u16 kNumberedLogNameString = 72;
constexpr u32 kLogFileType = NSFerrant::MakeFourCC("TEXT");

TUTF16String Text(const char* ascii)
{
    return NSTextPackage::FromUTF8(ascii);
}

// Lines gathered and written in large pieces.
class CLogWriter
{
public:
    // The media is held by reference and must outlive the writer.
    explicit CLogWriter(NSFerrant::CMedia& media) : fMedia(media) {}
    // Does not flush: lines still pending are lost with the writer, so whoever fills it must end
    // with Flush.
    ~CLogWriter() = default;

    void Line(const TUTF16String& line)
    {
        fPending += NSTextPackage::UTF16ToUTF8Replacing(line);
        fPending += "\r\n";
        if (fPending.size() >= kLogPieceBytes)
            Flush();
    }
    void Line(const char* ascii) { Line(Text(ascii)); }
    void EmptyLines(int count)
    {
        for (int i = 0; i < count; ++i)
            Line(TUTF16String());
    }
    void Flush()
    {
        NSFerrant::WriteBytes(fMedia, i64(fPending.size()), fPending.data());
        // Cleared only after the write has returned; if it throws, the text is still pending.
        fPending.clear();
    }

private:
    NSFerrant::CMedia& fMedia;
    std::string fPending;
};

const TUTF16String kIndent1 = Text("    ");
const TUTF16String kIndent2 = Text("        ");

TUTF16String GetLogRelativePath(const CSourceNode& node, const CItemPtr& sourceFolder,
                                const TOutsideShortcuts& shortcuts)
{
    const CRelativePath path = MakeRelativePath(node.fItem, sourceFolder, shortcuts);
    // A node without a valid relative path still gets a line, so the lists keep one line per node.
    return path.fValid != 0 ? path.GetDisplayText() : Text("*invalid relative path*");
}

void SortForLog(std::vector<TUTF16String>& texts)
{
    // Stable, so texts that CompareText does not tell apart keep the order they came in.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TUTF16String& a, const TUTF16String& b)
                     { return NSTextPackage::CompareText(a, b, 1) == NSTextPackage::kCompareLess; });
}

// Serves both sets of nodes and maps keyed by node: an element that is a pointer is the node
// itself, otherwise it is a pair whose first is the node.
template <class TKeyed>
std::vector<TUTF16String> CollectLogPaths(const TKeyed& nodes, const CItemPtr& sourceFolder,
                                          const TOutsideShortcuts& shortcuts)
{
    std::vector<TUTF16String> paths;
    for (const auto& entry : nodes)
    {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(entry)>>)
            paths.push_back(GetLogRelativePath(*entry, sourceFolder, shortcuts));
        else
            paths.push_back(GetLogRelativePath(*entry.first, sourceFolder, shortcuts));
    }
    SortForLog(paths);
    return paths;
}

// The first valid form wins: absolute path, database path, relative path, and the friendly name
// when none is valid. A relative path says little without its starting point, so the referrer goes
// before it: referrer "A" and relative path "B" give "A => B".
TUTF16String DescribeReference(const CSF10ReferenceChunk& reference, const TUTF16String& referrer)
{
    if (reference.fAbsolutePath.fValid != 0)
        return reference.fAbsolutePath.GetDisplayText();
    if (reference.fDatabasePath.fValid != 0)
        return reference.fDatabasePath.GetDisplayText();
    if (reference.fRelativePath.fValid != 0)
        return referrer + Text(" => ") + reference.fRelativePath.GetDisplayText();
    return reference.fUserFriendlyName.GetText();
}

// Absolute and relative paths are passed over here even when valid; only the database path or the
// friendly name is shown.
TUTF16String DescribeExternalReference(const CSF10ReferenceChunk& reference)
{
    return reference.fDatabasePath.fValid != 0 ? reference.fDatabasePath.GetDisplayText()
                                               : reference.fUserFriendlyName.GetText();
}

// One file's block: its name, then each distinct reference text in code-unit order.
template <class TDescribe>
void WriteReferenceBlock(CLogWriter& log, const TUTF16String& name, const TReferenceList& references,
                         TDescribe describe)
{
    // Descriptions are merged, not references: two references that differ but read the same share
    // one line.
    std::set<TUTF16String> texts;
    for (const CSF10ReferenceChunk& reference : references)
        texts.insert(describe(reference));
    log.Line(kIndent1 + name);
    for (const TUTF16String& text : texts)
        log.Line(kIndent2 + text);
    log.EmptyLines(1);
}

void WriteList(CLogWriter& log, const std::vector<TUTF16String>& texts)
{
    for (const TUTF16String& text : texts)
        log.Line(kIndent1 + text);
}

// The section tells its files twice: first a sorted overview of the names, then one block per file
// with its references, in the map's own order. An empty map writes nothing, not even the heading.
void WriteNodeReferences(CLogWriter& log, const char* heading, const TReferencesByNode& map,
                         const CItemPtr& sourceFolder, const TOutsideShortcuts& shortcuts, bool external)
{
    if (map.empty())
        return;
    log.Line(heading);
    WriteList(log, CollectLogPaths(map, sourceFolder, shortcuts));
    log.EmptyLines(2);
    for (const auto& [node, references] : map)
    {
        // The referrer shown before "=>" is the item's display path, while the block's title is
        // relative to the source folder.
        const TUTF16String referrer = GetItemDisplayPath(node->fItem);
        WriteReferenceBlock(log, GetLogRelativePath(*node, sourceFolder, shortcuts), references,
                            [&](const CSF10ReferenceChunk& reference) {
                                return external ? DescribeExternalReference(reference)
                                                : DescribeReference(reference, referrer);
                            });
    }
    log.EmptyLines(5);
}

void WriteNodeList(CLogWriter& log, const char* heading, const TSourceNodeSet& nodes,
                   const CItemPtr& sourceFolder, const TOutsideShortcuts& shortcuts)
{
    if (nodes.empty())
        return;
    log.EmptyLines(1);
    log.Line(heading);
    WriteList(log, CollectLogPaths(nodes, sourceFolder, shortcuts));
    log.EmptyLines(5);
}

TUTF16String TodaysDateAsName()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // The two 32-bit halves are joined into one 64-bit time: high 1 and low 5 give 4294967301. The
    // formatted date is then made fit for a file name, since dates may hold characters such as "/"
    // that Windows does not allow there.
    return MakeValidFileNameText(
        NSFerrant::FormatLocalDate((u64(now.dwHighDateTime) << 32) | now.dwLowDateTime));
}

// The log's name, numbered from 2 when the counter is given: plain digits, as a name holds no
// separator of the user's number format.
TUTF16String LogFileName(const TUTF16String& packageName, const TUTF16String& date,
                         std::optional<i64> counter)
{
    // Only the package name is cleaned here; the date must come in already cleaned, as
    // TodaysDateAsName returns it.
    const TUTF16String name = MakeValidFileNameText(packageName);
    if (!counter)
        return NSTextPackage::ExpandTemplate(
            NSTrellisUtils::GetResourceText(NSFerrant::MakeStringID(kLogStringTable, kLogNameString)),
            {name, date});
    return NSTextPackage::ExpandTemplate(
        NSTrellisUtils::GetResourceText(NSFerrant::MakeStringID(kLogStringTable, kNumberedLogNameString)),
        {name, date, NSTextPackage::FormatInteger(*counter)});
}
} // namespace

// Tries the unnumbered name first, then 2, 3 and so on until the folder has no such child: with
// the unnumbered name and 2 taken, the answer carries 3. The date is read once, so a search that
// runs past midnight keeps to one date. Nothing is created, so the name stays free only until some
// file takes it.
TUTF16String MakeLogFileName(const TUTF16String& packageName, const CItemPtr& outputFolder)
{
    const TUTF16String date = TodaysDateAsName();
    TUTF16String fileName = LogFileName(packageName, date, std::nullopt);
    for (i64 counter = 2; !outputFolder->FindChild(fileName).IsEmpty(); ++counter)
        fileName = LogFileName(packageName, date, counter);
    return fileName;
}

// Looks at no folder: the name simply carries the counter kMostLogsNumbered.
TUTF16String MakeLongestLogFileName(const TUTF16String& packageName)
{
    return LogFileName(packageName, TodaysDateAsName(), kMostLogsNumbered);
}

TUTF16String MakeLongestLogFileName(const TUTF16String& packageName, const CItemPtr& outputFolder)
{
    TUTF16String longest = MakeLongestLogFileName(packageName);
    TUTF16String next = MakeLogFileName(packageName, outputFolder);
    // MakeLogFileName does not stop counting at kMostLogsNumbered, so the name really due next can
    // be the longer one. Lengths are in UTF-16 units.
    return next.size() > longest.size() ? next : longest;
}

NSFileLibSupport::TFileSpecPtr WritePackingLog(const CItemPtr& sourceFolder, const CItemPtr& outputFolder,
                                               const CVantleInfo& info, const TPackingLogContents& contents)
{
    const TUTF16String name = MakeLogFileName(info.fName, outputFolder);
    const NSFileLibSupport::TFileSpecPtr log = WritePackingLogAs(name, sourceFolder, outputFolder, contents);
    // Told after the write, when the file already bears its final name.
    TellFilePlaced(NSFileLibSupport::GetFileWinPath(log.get()), name);
    return log;
}

// Takes the name as given, without looking for a free one, and does not tell the listener;
// WritePackingLog and PutPackingLogInPlace see to both.
NSFileLibSupport::TFileSpecPtr WritePackingLogAs(const TUTF16String& name, const CItemPtr& sourceFolder,
                                                 const CItemPtr& outputFolder,
                                                 const TPackingLogContents& contents)
{
    const NSFileLibSupport::TDirSpecPtr folder =
        NSFileLibSupport::CloneDirSpec(outputFolder->GetDirSpec().get());
    const NSFileLibSupport::CRobustFileSpec target(folder.get(), name);
    {
        // The inner block ends the open file's life before the spec of the target is handed out.
        NSFileLibSupport::CSafeOpenFile file(target, 0, kLogFileType);
        file.GetMedia().fPosition = 0;
        WriteLogBody(file.GetMedia(), sourceFolder, contents);
        // Reached only when the whole body has been written; an exception from WriteLogBody leaves
        // the block without a commit.
        file.Commit();
    }
    return target.GetFileSpec();
}

NSFileLibSupport::TFileSpecPtr PutPackingLogInPlace(const NSFileLibSupport::TFileSpecPtr& written,
                                                    const CItemPtr& outputFolder, const CVantleInfo& info)
{
    // The name is chosen at the time of the move, so logs that have appeared since the writing are
    // counted.
    const TUTF16String name = MakeLogFileName(info.fName, outputFolder);
    const NSFileLibSupport::TDirSpecPtr folder =
        NSFileLibSupport::CloneDirSpec(outputFolder->GetDirSpec().get());
    const TUTF16String writtenPath = NSFileLibSupport::GetFileWinPath(written.get());
    // Told before the move, while writtenPath still names the file.
    TellFilePlaced(writtenPath, name);
    // The name is appended directly, so the folder's path has to end with a separator.
    WinMoveFlushedFileInPlace(writtenPath, NSFileLibSupport::GetDirWinPath(folder.get()) + name);
    // A new spec is made because the one passed in names the place the file has just left.
    return NSFileLibSupport::CRobustFileSpec(folder.get(), name).GetFileSpec();
}

void WriteLogBody(NSFerrant::CMedia& media, const CItemPtr& sourceFolder, const TPackingLogContents& contents)
{
    const TOutsideShortcuts& shortcuts = contents.fOutsideShortcuts;
    CLogWriter log(media);
    if (!contents.fFailed.empty() || !contents.fUnreadFiles.empty())
    {
        log.Line("Failed validating:");
        std::vector<TUTF16String> paths = CollectLogPaths(contents.fFailed, sourceFolder, shortcuts);
        paths.insert(paths.end(), contents.fUnreadFiles.begin(), contents.fUnreadFiles.end());
        // Sorted once more, because the unread files were appended behind a list that was already
        // in order.
        SortForLog(paths);
        WriteList(log, paths);
        log.EmptyLines(5);
    }
    WriteNodeReferences(log, "Unresolved references:", contents.fUnresolved, sourceFolder, shortcuts, false);
    if (!contents.fBroken.empty())
    {
        log.Line("Broken references in finished Vantle (usually due to Vantle Packer program errors):");
        std::vector<TUTF16String> names;
        // These entries are keyed by package rows, not source nodes, so WriteNodeReferences cannot
        // serve them. The row's name stands both as the block's title and as the referrer of
        // relative paths.
        for (const auto& entry : contents.fBroken)
            names.push_back(entry.first.fName);
        SortForLog(names);
        WriteList(log, names);
        log.EmptyLines(2);
        for (const auto& [row, references] : contents.fBroken)
            WriteReferenceBlock(log, row.fName, references,
                                [&](const CSF10ReferenceChunk& reference)
                                { return DescribeReference(reference, row.fName); });
        log.EmptyLines(5);
    }
    WriteNodeReferences(log, "External Vantle references:", contents.fExternal, sourceFolder, shortcuts,
                        true);
    if (!contents.fProhibitedUsers.empty())
    {
        log.Line("Files that references prohibited device types:");
        for (const auto& [node, devices] : contents.fProhibitedUsers)
        {
            TUTF16String line = kIndent1 + GetLogRelativePath(*node, sourceFolder, shortcuts) +
                                Text(" uses the following prohibited device type(s): ");
            // The separator goes before each device but the first: "X" and "Y" become "X, Y".
            for (std::size_t i = 0; i < devices.size(); ++i)
                line += (i == 0 ? TUTF16String() : Text(", ")) + devices[i];
            log.Line(line);
        }
        log.EmptyLines(5);
    }
    WriteNodeList(log, "Items skipped due to referenced samples being skipped:", contents.fSkippedReferrers,
                  sourceFolder, shortcuts);
    WriteNodeList(log, "Unreferenced samples:", contents.fUnreferencedSamples, sourceFolder, shortcuts);
    // Independent of the last line: the reason is written whenever there is one, whatever
    // fComplete says.
    if (!contents.fStoppedBy.empty())
        log.Line(Text("Stopped by ") + contents.fStoppedBy + Text("."));
    log.Line(contents.fComplete != 0 ? "Packing complete" : "Packing aborted");
    // A short log never reaches kLogPieceBytes, so this may be the only write it gets.
    log.Flush();
}

void OpenLogFile(const NSFileLibSupport::TFileSpecPtr& log)
{
    // A nonzero result is answered with a beep alone; nothing is returned to the caller.
    if (NSFerrant::OpenWithShell(NSFileLibSupport::GetFileWinPath(log.get())))
        MessageBeep(0xFFFFFFFF);
}
} // namespace NSVantlePacking
