// The file library's matches of names take two names as one exactly when the file system does:
// letter case aside, unit for unit. Each pair is one the user's collation judges the other way
// (ss for ß, a fullwidth letter or the Kelvin sign for an ASCII one, a Georgian letter and its
// capital, which the collation takes as two).
#include "filelib/FileLibAccess.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/ShellIDLists.h"
#include "filelib/ShortcutTargets.h"
#include "tests/filelib/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using NSFileLibSupport::TFileSpecPtr;
using NSFileLibTests::CScratchFolder;
using NSTextPackage::TUTF16String;

TUTF16String Units(const std::u16string& text)
{
    return TUTF16String(text.begin(), text.end());
}

// A shell folder that knows one child, by the parsing name it is given.
class COneNameShellFolder final : public IShellFolder
{
public:
    explicit COneNameShellFolder(std::u16string name) : fName(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE*, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET* name) override
    {
        const std::size_t bytes = (fName.size() + 1) * sizeof(char16_t);
        name->uType = STRRET_WSTR;
        name->pOleStr = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
        if (name->pOleStr == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(name->pOleStr, fName.c_str(), bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD*) override
    {
        return E_NOTIMPL;
    }

private:
    std::u16string fName;
};

// Whether the file specs of two files, of the one name and of the other, are equal.
bool SpecsEqual(const std::u16string& one, const std::u16string& other)
{
    const CScratchFolder folder;
    folder.Write(one, "x");
    folder.Write(other, "x");
    const TFileSpecPtr first = NSFileLibSupport::FileSpecFromWinPath(folder.PathOf(one));
    const TFileSpecPtr second = NSFileLibSupport::FileSpecFromWinPath(folder.PathOf(other));
    u32 equal = NSFileLib::kFileLibResultNotSet;
    EXPECT_EQ(first->IsEqual(second.get(), &equal), NSFileLib::kFileLibOK);
    return equal == 1;
}

// Whether a shortcut "<one>.lnk" to a file named the other is taken for the file named the one.
bool ShortcutTargetFound(const std::u16string& one, const std::u16string& other)
{
    const CScratchFolder host;
    const CScratchFolder elsewhere;
    elsewhere.Write(other, "x");
    const TFileSpecPtr target = NSFileLibSupport::GetChildFile(elsewhere.Spec(), Units(other));
    u32 status = NSFileLib::kFileLibNotSet;
    const TFileSpecPtr shortcut(NSFileLibSupport::GetFileLib()->GetWinExtensions()->CreateAlias(
        target.get(), host.Spec(), Units(one).c_str(), &status));
    EXPECT_EQ(status, NSFileLib::kFileLibOK);
    return NSFileLibSupport::FindChildShortcutTarget(host.Spec(), Units(one)) != nullptr;
}

// Whether a file whose name ends in the one is a shortcut, the other being ".lnk".
bool TakenForAShortcut(const std::u16string& one, const std::u16string& other)
{
    EXPECT_EQ(other, u".lnk");
    COneNameShellFolder folder(u"Pad" + one);
    SHITEMID id[2] = {};
    return NSFerrant::IsShortcutFileItem(&folder, reinterpret_cast<LPCITEMIDLIST>(id));
}

TEST(NameMatches, TakeTwoNamesAsOneExactlyWhenTheFileSystemDoes)
{
    struct TCase
    {
        const char* fPlace;
        bool (*fOneName)(const std::u16string&, const std::u16string&);
        std::u16string fOne;
        std::u16string fOther;
        bool fExpected;
    };
    const TCase cases[] = {
        {"file spec", SpecsEqual, u"Stra\u00DFe.aif", u"Strasse.aif", false},
        {"file spec", SpecsEqual, u"\uFF2Bick.aif", u"Kick.aif", false},
        {"file spec", SpecsEqual, u"\u10D0.aif", u"\u1C90.aif", true},
        {"file spec", SpecsEqual, u"KICK.aif", u"kick.AIF", true},
        {"shortcut target", ShortcutTargetFound, u"Stra\u00DFe.aif", u"Strasse.aif", false},
        {"shortcut target", ShortcutTargetFound, u"\uFF2Bick.aif", u"Kick.aif", false},
        {"shortcut target", ShortcutTargetFound, u"\u10D0.aif", u"\u1C90.aif", true},
        {".lnk", TakenForAShortcut, u".\uFF4Cnk", u".lnk", false},
        {".lnk", TakenForAShortcut, u".LN\u212A", u".lnk", false},
        {".lnk", TakenForAShortcut, u".LNK", u".lnk", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.fOneName(c.fOne, c.fOther), c.fExpected)
            << c.fPlace << ": " << testing::PrintToString(c.fOne) << " and " << testing::PrintToString(c.fOther);
}
} // namespace
