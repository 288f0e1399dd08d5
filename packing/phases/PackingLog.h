#pragma once
// The packing log: a plain-text report written beside the package after a pack that finished or
// was aborted with problems or warnings. It lists, section by section, the files that failed, the
// references that stayed unresolved or broke in the finished package, the references into other
// packages, the users of prohibited devices, the files left out with their samples and the
// samples nothing refers to; its last line says whether the pack completed. UTF-8, CR LF lines.
#include "base/Types.h"
#include "base/UTF16String.h"
#include "filelib/FileLibWrappers.h"
#include "packing/job/PackJob.h"

namespace NSFerrant
{
class CMedia;
}

namespace NSVantlePacking
{
// What the log reports, as the pack job holds it.
struct TPackingLogContents
{
    const TReferencesByNode& fUnresolved;
    const TReferencesByNode& fExternal;
    const TSourceNodeSet& fFailed;
    // Listed among the failed files.
    const std::vector<NSTextPackage::TUTF16String>& fUnreadFiles;
    const TReferencesByIndexRow& fBroken;
    const TDeviceNamesByNode& fProhibitedUsers;
    TSourceNodeSet fUnreferencedSamples;
    TSourceNodeSet fSkippedReferrers;
    TOutsideShortcuts fOutsideShortcuts;
    u8 fComplete;
    // What stopped a pack that no problem of its sources stopped, told on the line before the last
    // when given: "the file “…”, which cannot be replaced as …".
    NSTextPackage::TUTF16String fStoppedBy = {};
};

// Creates the log in the output folder under a name no item there has, writes it and answers
// its file, once written telling the listener of placed files (PlacedFiles.h). Nothing is left in
// the folder when writing fails.
NSFileLibSupport::TFileSpecPtr WritePackingLog(const CItemPtr& sourceFolder, const CItemPtr& outputFolder,
                                               const CVantleInfo& info, const TPackingLogContents& contents);
// The same under the name given, on the disk once written.
NSFileLibSupport::TFileSpecPtr WritePackingLogAs(const NSTextPackage::TUTF16String& name,
                                                 const CItemPtr& sourceFolder, const CItemPtr& outputFolder,
                                                 const TPackingLogContents& contents);
// Moves a log written under another name to the name WritePackingLog would give it and answers
// it, telling the listener of placed files just before; the written file stays where it is when
// that fails.
NSFileLibSupport::TFileSpecPtr PutPackingLogInPlace(const NSFileLibSupport::TFileSpecPtr& written,
                                                    const CItemPtr& outputFolder, const CVantleInfo& info);
// "NAME packing log DATE.txt", or with " 2", " 3" ... before ".txt" when that name is taken (plain
// digits: " 1000" follows " 999").
NSTextPackage::TUTF16String MakeLogFileName(const NSTextPackage::TUTF16String& packageName,
                                            const CItemPtr& outputFolder);
// The numbered log of the day that a pack makes room for: one of the first kMostLogsNumbered logs
// of a NAME in a folder in a day.
constexpr i64 kMostLogsNumbered = 999;
NSTextPackage::TUTF16String MakeLongestLogFileName(const NSTextPackage::TUTF16String& packageName);
// The longer of that name and the one the log would take in the folder now: longer in a folder
// that already holds the day's first kMostLogsNumbered logs of the NAME.
NSTextPackage::TUTF16String MakeLongestLogFileName(const NSTextPackage::TUTF16String& packageName,
                                                   const CItemPtr& outputFolder);
// The sections, from the media's position.
void WriteLogBody(NSFerrant::CMedia& media, const CItemPtr& sourceFolder,
                  const TPackingLogContents& contents);
// Opens the log with the program the shell associates with it; a failure is not reported.
void OpenLogFile(const NSFileLibSupport::TFileSpecPtr& log);
} // namespace NSVantlePacking
