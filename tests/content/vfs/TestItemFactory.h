/*
 * Puts test item classes in place of the program's own for as long as a CTestItemFactory lives:
 * its constructor installs it and its destructor puts the previous factory back. A package reads
 * its whole file while it is constructed, so OpenVantleFile only reports a result already settled.
 * Tests look at fPackageKinds and OpenUpdatesOf afterwards.
 */
#pragma once
// A factory of item classes for the database tests. A package file holds "VTL <name>": its
// display name is the package's own name (UTF-8), and a file without that start does not open.
// Packages and loop files count their open updates.
#include "base/TextConversions.h"
#include "content/vfs/ItemClassFactory.h"
#include "content/vfs/ShellFile.h"
#include "filelib/FileMedia.h"

#include <string>
#include <vector>

namespace NSContentTests
{
class CUpdateCountingFile : public NSVirtualFS::CShellFile
{
public:
    using CShellFile::CShellFile;
    void BeginUpdate() override
    {
        ++fOpenUpdates;
        CShellFile::BeginUpdate();
    }
    void EndUpdate() override
    {
        --fOpenUpdates;
        CShellFile::EndUpdate();
    }
    // Back at 0 once each BeginUpdate has had its EndUpdate; an EndUpdate too many makes it
    // negative.
    int fOpenUpdates = 0;
};

class CTestPackage final : public CUpdateCountingFile
{
public:
    CTestPackage(const NSVirtualFS::TShellItemPtr& shellItem, const NSVirtualFS::TUTF16String& name,
                 const CItemPtr& parent)
        : CUpdateCountingFile(shellItem, name, parent)
    {
        const std::shared_ptr<NSFerrant::CMedia> media = OpenMedia();
        std::string bytes(static_cast<std::size_t>(media->GetSize()), '\0');
        media->Read(0, static_cast<i64>(bytes.size()), bytes.data());
        // Searching backward from position 0 matches only at the very start: "VTL Bass" is
        // readable, "xVTL Bass" and an empty file are not.
        fReadable = bytes.rfind("VTL ", 0) == 0;
        // The prefix is cut only from readable bytes, as substr(4) throws on fewer than 4; other
        // files are named "?".
        fPackageName = NSTextPackage::UTF8ToUTF16(fReadable ? bytes.substr(4) : std::string("?"));
    }
    bool IsVantleFile() override { return true; }
    const NSVirtualFS::TUTF16String& GetDisplayName() override { return fPackageName; }
    bool fReadable = false;

private:
    NSVirtualFS::TUTF16String fPackageName;
};

class CTestItemFactory final : public NSVirtualFS::IItemClassFactory
{
public:
    CTestItemFactory() : fPrevious(NSVirtualFS::ExchangeItemClassFactory(this)) {}
    ~CTestItemFactory() override { NSVirtualFS::ExchangeItemClassFactory(fPrevious); }

    CItemPtr MakeVantleFile(const NSVirtualFS::TShellItemPtr& shellItem, const NSVirtualFS::TUTF16String& name,
                            const CItemPtr& parent, u32 kind) override
    {
        fPackageKinds.push_back(kind);
        return CItemPtr(new CTestPackage(shellItem, name, parent));
    }
    bool OpenVantleFile(const CItemPtr& package) override
    {
        // The cast is unchecked, so the item must come from MakeVantleFile.
        return static_cast<CTestPackage*>(package.Get())->fReadable;
    }
    CItemPtr MakeSoundFontFile(const NSVirtualFS::TShellItemPtr&, const NSVirtualFS::TUTF16String&,
                               const CItemPtr&) override
    {
        return {};
    }
    CItemPtr MakeLoopFile(const NSVirtualFS::TShellItemPtr& shellItem, const NSVirtualFS::TUTF16String& name,
                          const CItemPtr& parent) override
    {
        return CItemPtr(new CUpdateCountingFile(shellItem, name, parent));
    }

    // One entry per MakeVantleFile call, in call order, repeats kept.
    std::vector<u32> fPackageKinds;

private:
    NSVirtualFS::IItemClassFactory* fPrevious;
};

inline int OpenUpdatesOf(const CItemPtr& item)
{
    // Casting to a reference throws std::bad_cast for an item of a class that does not count.
    return dynamic_cast<CUpdateCountingFile&>(*item.Get()).fOpenUpdates;
}
} // namespace NSContentTests
