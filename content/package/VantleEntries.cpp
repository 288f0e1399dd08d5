/*
 * Turns the rows of a package's entry tree into browsable items on demand. Listing or searching a
 * folder asks the tree for its children and makes a new item for each, choosing the class from the
 * folder flag and, for files, the packed type. File items keep a row number and a name, and go
 * back to the package for the row's offset, size and type when these are asked for. Icons and type
 * names are shared through file-wide caches without locks, which live items count and the last one
 * empties.
 */
#include "content/package/VantleEntries.h"

#include "content/folders/KIVFolder.h"
#include "content/folders/SoundFontFolder.h"
#include "content/package/PackedFileTypes.h"
#include "content/package/VantleEntryMedia.h"
#include "content/package/VantleFile.h"
#include "content/vfs/ItemFileTypes.h"
#include "content/vfs/ItemTypeTexts.h"
#include "gui/TrellisUtils.h"

#include <map>
#include <typeinfo>

namespace
{
constexpr u32 kFolderEntryIcon = 3011;
constexpr u32 kFileEntryIcon = 3001;

// The icons every package shares: made on first use, dropped with the last entry of their kind.
// One thread.
u32 gLiveFolderEntries = 0;
std::shared_ptr<NSTrellis::IIcon> gFolderIcon;
u32 gLiveFileEntries = 0;
std::map<u32, std::shared_ptr<NSTrellis::IIcon>> gFileIcons;
// The type names of file entries by the extension that names them, kept as the icons are: a
// package may hold hundreds of thousands of entries of a few types.
std::map<NSTextPackage::TUTF16String, NSTextPackage::TUTF16String> gFileTypeNames;
} // namespace

CABCVantleEntry::CABCVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row)
    : fRow(row), fParent(parent), fPackage(package)
{
}
// Holds only while fRow is declared before the two pointers, in the base's tail padding; declared
// after them it would enlarge each entry and fail the build.
static_assert(sizeof(CABCVantleEntry) ==
                  sizeof(NSVirtualFS::CABCCountedItem) + sizeof(CItemPtr) + sizeof(NSVirtualFS::CVantleFile*),
              "an entry's row takes no room of its own");

bool CABCVantleEntry::IsSameItem(const NSVirtualFS::CABCVirtualFileItem* other) const
{
    const auto* entry = dynamic_cast<const CABCVantleEntry*>(other);
    // Items are made anew for each listing, so two objects can stand for one entry and pointers
    // alone can't decide. The exact type match must come before IsSameEntry, whose overrides use
    // static_cast. A null other ends as false.
    return entry == this ||
           (entry && typeid(*entry) == typeid(*this) && fPackage->IsSameItem(entry->fPackage) && IsSameEntry(*entry));
}

bool CABCVantleEntry::IsAvailable()
{
    return fPackage->IsAvailable();
}

CItemPtr CABCVantleEntry::GetParent()
{
    return fParent;
}

bool CABCVantleEntry::IsFile()
{
    return fPackage->IsFile();
}

u64 CABCVantleEntry::GetModificationTime()
{
    return fPackage->GetModificationTime();
}

namespace
{
CItemPtr MakeEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, const TEntryFolder& folder,
                   const TEntryChild& child)
{
    const CEntryTree& tree = package->GetEntryTree();
    const NSTextPackage::TUTF16String name = tree.GetName(folder, child);
    if (child.fIsFolder)
        return CItemPtr(new CVantleDirEntry(package, parent, child.fRow, child.fFolder, name));
    // Only file rows get here: a folder carries the row of the first entry below it, whose packed
    // type says nothing about the folder.
    switch (tree.GetBytes(child.fRow).fPackedType)
    {
    case kPackedTypeSoundFont:
        return CItemPtr(new CSoundFontVantleEntry(package, parent, child.fRow, name));
    case kPackedTypeKIV2:
    case kPackedTypeKIV:
    case kPackedTypeChopwell:
        return CItemPtr(new CKIVVantleEntry(package, parent, child.fRow, name));
    // Codes without a class of their own, unused ones too, become plain files: 16 makes a bank, 6,
    // 7 and 12 make loop files, 9 a plain file.
    default:
        return CItemPtr(new CVantleFileEntry(package, parent, child.fRow, name));
    }
}
} // namespace

void ListVantleEntries(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, const TEntryFolder& folder,
                       std::vector<CItemPtr>& children)
{
    children.clear();
    const std::vector<TEntryChild> listed = package->GetEntryTree().List(folder);
    children.reserve(listed.size());
    for (const TEntryChild& child : listed)
        children.push_back(MakeEntry(package, parent, folder, child));
}

CItemPtr FindVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, const TEntryFolder& folder,
                         const NSTextPackage::TUTF16String& name)
{
    const std::optional<TEntryChild> child = package->GetEntryTree().Find(folder, name);
    return child ? MakeEntry(package, parent, folder, *child) : CItemPtr();
}

CVantleDirEntry::CVantleDirEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row,
                                 const TEntryFolder& folder, const NSTextPackage::TUTF16String& name)
    : CABCVantleEntry(package, parent, row), fFolder(folder), fName(name)
{
    ++gLiveFolderEntries;
}

CVantleDirEntry::~CVantleDirEntry()
{
    if (--gLiveFolderEntries == 0)
        gFolderIcon.reset();
}

void CVantleDirEntry::GetChildren(std::vector<CItemPtr>& children, IProgressListener*)
{
    ListVantleEntries(GetPackage(), CItemPtr(this), fFolder, children);
}

CItemPtr CVantleDirEntry::FindChild(const NSTextPackage::TUTF16String& name)
{
    return FindVantleEntry(GetPackage(), CItemPtr(this), fFolder, name);
}

bool CVantleDirEntry::IsSameEntry(const CABCVantleEntry& other) const
{
    return static_cast<const CVantleDirEntry&>(other).fFolder == fFolder;
}

std::shared_ptr<NSTrellis::IIcon> CVantleDirEntry::GetIcon(u8)
{
    if (!gFolderIcon)
        gFolderIcon = NSTrellisUtils::CreateIcon(kFolderEntryIcon);
    return gFolderIcon;
}

const NSTextPackage::TUTF16String& CVantleDirEntry::GetTypeName()
{
    return NSVirtualFS::GetItemTypeText(NSVirtualFS::kItemTypeFolder);
}

CVantleFileEntry::CVantleFileEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row,
                                   const NSTextPackage::TUTF16String& name)
    : CABCVantleEntry(package, parent, row), fName(name)
{
    // Bank and loop entries pass through here as well, so the file caches last until no entry of
    // any of the three kinds is left.
    ++gLiveFileEntries;
}

CVantleFileEntry::~CVantleFileEntry()
{
    if (--gLiveFileEntries == 0)
    {
        gFileIcons.clear();
        gFileTypeNames.clear();
    }
}

bool CVantleFileEntry::IsSameEntry(const CABCVantleEntry& other) const
{
    return static_cast<const CVantleFileEntry&>(other).GetRow() == GetRow();
}

const TEntryBytes& CVantleFileEntry::GetBytes() const
{
    return GetPackage()->GetEntryTree().GetBytes(GetRow());
}

std::shared_ptr<NSTrellis::IIcon> CVantleFileEntry::GetIcon(u8)
{
    // Indexing adds an empty slot for a new code, and a slot left empty by a failed creation is
    // tried again next time. Each code gets its own icon object though all come from
    // kFileEntryIcon: types 1 and 9 make two.
    std::shared_ptr<NSTrellis::IIcon>& icon = gFileIcons[GetBytes().fPackedType];
    if (!icon)
        icon = NSTrellisUtils::CreateIcon(kFileEntryIcon);
    return icon;
}

const NSTextPackage::TUTF16String& CVantleFileEntry::GetTypeName()
{
    const NSTextPackage::TUTF16String extension = GetTypeNameExtension(fName);
    // The returned reference points into the map, whose nodes stay put as others are added, so it
    // is valid until the last file entry goes and the map is cleared.
    auto found = gFileTypeNames.find(extension);
    if (found == gFileTypeNames.end())
        found = gFileTypeNames.emplace(extension, GetFriendlyTypeName(fName)).first;
    return found->second;
}

bool CVantleFileEntry::IsOfType(const NSFileLibSupport::SFileTypeDescriptor& type)
{
    return IsPackedTypeOfType(GetBytes().fPackedType, type);
}

u64 CVantleFileEntry::GetSize()
{
    return GetBytes().fSize;
}

std::shared_ptr<NSFerrant::CMedia> CVantleFileEntry::OpenMedia()
{
    const TEntryBytes& bytes = GetBytes();
    // The offset counts from the data start, which OpenEntryMedia adds before checking the entry's
    // end against the file size: with data starting at 1000, offset 200 and size 50 cover bytes
    // 1200 to 1249.
    return OpenEntryMedia(GetPackage()->GetEntryData(), bytes.fOffset, bytes.fSize, bytes.fPackedType);
}

CSoundFontVantleEntry::CSoundFontVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row,
                                             const NSTextPackage::TUTF16String& name)
    : CVantleFileEntry(package, parent, row, name)
{
}

CSoundFontVantleEntry::~CSoundFontVantleEntry() = default;

void CSoundFontVantleEntry::GetChildren(std::vector<CItemPtr>& children, IProgressListener*)
{
    // A builder whose creation throws leaves fBuilder empty, so the next listing tries again; one
    // that was made serves all later listings.
    if (!fBuilder)
        fBuilder = std::make_unique<NSVirtualFS::CSoundFontFSParserHelper>(this);
    fBuilder->GetChildren(children);
}

NSTextPackage::TUTF16String CSoundFontVantleEntry::GetSecondaryText()
{
    // A builder names its bank only once it has listed it.
    return fBuilder ? fBuilder->GetName() : NSTextPackage::TUTF16String();
}

CKIVVantleEntry::CKIVVantleEntry(NSVirtualFS::CVantleFile* package, const CItemPtr& parent, u32 row,
                                 const NSTextPackage::TUTF16String& name)
    : CVantleFileEntry(package, parent, row, name)
{
}

CKIVVantleEntry::~CKIVVantleEntry() = default;

void CKIVVantleEntry::GetChildren(std::vector<CItemPtr>& children, IProgressListener*)
{
    if (!fBuilder)
        fBuilder = NSVirtualFS::CKivFSParserHelper::Create(this);
    fBuilder->GetChildren(children);
}

NSTextPackage::TUTF16String CKIVVantleEntry::GetSecondaryText()
{
    // Asking for the text doesn't make a builder, so a loop file not yet listed answers with an
    // empty text.
    return fBuilder ? fBuilder->GetName() : NSTextPackage::TUTF16String();
}
