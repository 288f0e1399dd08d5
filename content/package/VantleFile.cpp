/*
 * Opens the package once to copy its header info, then parses the index into an entry tree the
 * first time the item is listed or searched. Each step is tried once: a failed open leaves the
 * item failed, a failed parse leaves the tree empty. The reader is held weakly, and strongly only
 * between BeginUpdate and the matching EndUpdate, so a batch shares one open file. Once the tree
 * holds files, fEntryData keeps the package open for them independently of the reader.
 */
#include "content/package/VantleFile.h"

#include "content/package/IndexParser.h"
#include "content/package/PackageFailures.h"
#include "content/package/VantleEntries.h"
#include "content/package/VantleIndexRow.h"
#include "content/package/VantleReader.h"
#include "base/Media.h"

#include <algorithm>

namespace NSVirtualFS
{
CVantleFile::CVantleFile(const TShellItemPtr& shellItem, const TUTF16String& name, const CItemPtr& parent,
                         u32 kind)
    : CShellFile(shellItem, name, parent), fKind(kind)
{
}

CVantleFile::~CVantleFile() = default;

CItemPtr CVantleFile::Create(const TShellItemPtr& shellItem, const TUTF16String& name, const CItemPtr& parent,
                             u32 kind)
{
    auto* file = new CVantleFile(shellItem, name, parent, kind);
    // The item is owned before the package is opened, and EnsureOpened turns a failure into a
    // state, so a file that is no package still comes back as an item.
    CItemPtr item(file);
    file->EnsureOpened();
    return item;
}

void CVantleFile::EnsureOpened()
{
    if (fState != kStateNotOpened)
        return;
    try
    {
        fInfo = GetReader()->GetData()->GetInfo();
        fState = kStateOpen;
    }
    catch (...)
    {
        // Never retried: the item shows itself as an empty folder under its file name.
        fState = kStateFailed;
    }
}

std::shared_ptr<CVantleReader> CVantleFile::GetReader()
{
    if (std::shared_ptr<CVantleReader> live = fReader.lock())
        return live;
    auto reader = std::make_shared<CVantleReader>(GetFileSpec(), fKind);
    fReader = reader;
    if (fUpdateNesting > 0)
        fKeptReader = reader;
    return reader;
}

void CVantleFile::ParseIndex()
{
    if (fIndexParsed || fState != kStateOpen)
        return;
    // Set before parsing, so a parse that throws reaches the caller once and later calls see an
    // empty tree instead of reading the index again.
    fIndexParsed = true;
    const std::shared_ptr<CVantleReader> reader = GetReader();
    // The rows that make entries are counted before any is kept, so the tree takes its room once.
    CIndexParser parser;
    reader->VisitEntriesCounted(parser, [&](const TEntryRowCount& count) { parser.Reserve(count); });
    fEntryTree = parser.Finish();
    // Every folder holds a file, so a tree without a file is empty.
    if (!fEntryTree.IsEmpty())
        fEntryData = reader->GetData();
}

bool CVantleFile::IsAvailable()
{
    return !fReader.expired() || CShellFile::IsAvailable();
}

CItemPtr CVantleFile::FindChild(const TUTF16String& name)
{
    EnsureOpened();
    if (fState != kStateOpen)
        return {};
    ParseIndex();
    return FindVantleEntry(this, CItemPtr(this), fEntryTree.GetRoot(), name);
}

void CVantleFile::GetChildren(std::vector<CItemPtr>& children, IProgressListener*)
{
    children.clear();
    EnsureOpened();
    if (fState != kStateOpen)
        return;
    ParseIndex();
    ListVantleEntries(this, CItemPtr(this), fEntryTree.GetRoot(), children);
}

const TUTF16String& CVantleFile::GetDisplayName()
{
    return fState == kStateFailed ? CShellFile::GetDisplayName() : fInfo.fName;
}

void CVantleFile::ThrowUnlessOpen()
{
    EnsureOpened();
    if (fState != kStateOpen)
        ThrowPackageFormatViolation();
}

TUTF16String CVantleFile::GetSecondaryText()
{
    ThrowUnlessOpen();
    return fInfo.fCopyright;
}

std::shared_ptr<NSFerrant::CMedia> CVantleFile::OpenMedia()
{
    ThrowUnlessOpen();
    std::shared_ptr<NSFerrant::CMedia> media = GetReader()->OpenMedia();
    media->fPosition = 0;
    return media;
}

bool CVantleFile::IsRegularFile()
{
    return !fReader.expired() || CShellFile::IsRegularFile();
}

void CVantleFile::BeginUpdate()
{
    CShellFile::BeginUpdate();
    ++fUpdateNesting;
    // May be empty here; the first GetReader of the batch then fills it.
    fKeptReader = fReader.lock();
}

void CVantleFile::EndUpdate()
{
    CShellFile::EndUpdate();
    // After InvalidateCaches has set the count to 0 inside a batch, the outstanding EndUpdate
    // brings it to -1; resetting it to 0 lets the next BeginUpdate count from 1.
    if (--fUpdateNesting <= 0)
    {
        fUpdateNesting = 0;
        fKeptReader.reset();
    }
}

void CVantleFile::InvalidateCaches()
{
    CShellFile::InvalidateCaches();
    fUpdateNesting = 0;
    fKeptReader.reset();
}

} // namespace NSVirtualFS
