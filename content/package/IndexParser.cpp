#include "content/package/IndexParser.h"

#include "content/package/PackedFileTypes.h"
#include "content/package/VantleFile.h"
#include "content/package/VantleIndexRow.h"

CIndexParser::CIndexParser(NSVirtualFS::CVantleFile* owner) : fOwner(owner), fBuilder(0) {}

void CIndexParser::BoundFolders(u64 entries)
{
    fBuilder = TEntryTreeBuilder<TFolderPtr>(entries);
}

bool CIndexParser::Visit(const CVantleEntryLocation& location, const CVantleIndexRow& row)
{
    AddEntry(location, row.fName);
    return true;
}

void CIndexParser::AddEntry(const CVantleEntryLocation& location, const NSTextPackage::TUTF16String& name)
{
    fBuilder.AddRow(*this, name, location.fHidden, location);
}

CIndexParser::TFolderPtr CIndexParser::FindFolder(const TFolderPtr& parent, const NSTextPackage::TUTF16String& name,
                                                  u32 hash)
{
    // Root folders match their names as the folders below do, ignoring case.
    return CVantleDirEntry::FindFolderIn(parent ? parent->GetChildEntries() : fRootEntries, name, hash);
}

CIndexParser::TFolderPtr CIndexParser::MakeFolder(const TFolderPtr& parent, const NSTextPackage::TUTF16String& name,
                                                  u32 hash)
{
    if (!parent)
        return CVantleDirEntry::MakeFolderIn(fRootEntries, fOwner, fOwner, name, hash);
    return CVantleDirEntry::MakeFolderIn(parent->GetChildEntries(), fOwner, parent.get(), name, hash);
}

bool CIndexParser::HoldsFile(const TFolderPtr& folder, const NSTextPackage::TUTF16String& name, u32 hash) const
{
    return CVantleDirEntry::HoldsFileIn(folder ? folder->GetChildEntries() : fRootEntries, name, hash);
}

void CIndexParser::AddFile(const TFolderPtr& folder, const NSTextPackage::TUTF16String& name, u32 hash,
                           const CVantleEntryLocation& location)
{
    if (!folder)
    {
        fRootEntries.Add(CreateEntry(fOwner, fOwner, location, name), hash);
        return;
    }
    folder->GetChildEntries().Add(CreateEntry(fOwner, folder.get(), location, name), hash);
}

TVantleEntryPtr CIndexParser::CreateEntry(NSVirtualFS::CVantleFile* package, NSVirtualFS::CABCVirtualFileItem* parent,
                                          const CVantleEntryLocation& location,
                                          const NSTextPackage::TUTF16String& name)
{
    switch (location.fPackedType)
    {
    case kPackedTypeSoundFont:
        return std::make_shared<CSoundFontVantleEntry>(package, parent, location, name);
    case kPackedTypeKIV2:
    case kPackedTypeKIV:
    case kPackedTypeChopwell:
        return std::make_shared<CKIVVantleEntry>(package, parent, location, name);
    default:
        return std::make_shared<CVantleFileEntry>(package, parent, location, name);
    }
}
