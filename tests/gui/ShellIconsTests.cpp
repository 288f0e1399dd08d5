/*
 * Checks how shell items get their icons and type names: which answers are shared or kept, and who
 * destroys the icon handles when a step fails. The fixture swaps in a GUI library double and a
 * Win32 call table whose SHGetFileInfoW and DestroyIcon are replaced, so a test can rename icon
 * locations, make one request fail and count calls. Those replacements are plain functions without
 * an object, so their settings and counters are globals, which the fixture resets before each
 * test. It does not clear the icon cache, so tests that look up icons name icon files of their
 * own.
 */
#include "base/LibraryStatusTables.h"
#include "filelib/ShellContainerIterator.h"
#include "gui/ShellIcons.h"
#include "filelib/ShellItem.h"
#include "base/Win32Calls.h"
#include "gui/TrellisInterface.h"
#include "tests/filelib/ShellItemTestSupport.h"
#include "tests/support/TrellisStub.h"

#include <gtest/gtest.h>

#include <set>

using namespace NSShellItemTests;
using NSFerrant::CShellItem;

namespace
{
// Counting doubles of the GUI library's icon services, keeping the library's contract: an icon
// owns both handles, and CreateIconFromHandles takes them on every path.
struct TIconCounts
{
    // iconsMade only grows, while iconsAlive falls again on Release, so the two together tell an
    // icon that was shared from one that was made and let go.
    int iconsMade = 0;
    int iconsAlive = 0;
    int handlesDestroyedByLibrary = 0;
};
TIconCounts gIcons;

class CIconDouble final : public NSTrellis::IIcon
{
public:
    // From here on both handles belong to this object and are destroyed in Release.
    CIconDouble(HICON smallIcon, HICON largeIcon) : fSmall(smallIcon), fLarge(largeIcon) { ++gIcons.iconsAlive; }

    // There is no reference count: a single call ends the object, so it must be released exactly
    // once. The handles go to the global DestroyIcon and bypass the call table, which keeps them
    // out of gShell.handlesDestroyed.
    u32 Release() override
    {
        ::DestroyIcon(fSmall);
        ::DestroyIcon(fLarge);
        --gIcons.iconsAlive;
        delete this;
        return kTrellisOK;
    }
    u32 GetHandles(HICON* smallIcon, HICON* largeIcon) override
    {
        *smallIcon = fSmall;
        *largeIcon = fLarge;
        return kTrellisOK;
    }

private:
    // Private, so that an icon can end only through Release, which also frees the handles and
    // lowers the count.
    ~CIconDouble() = default;
    HICON fSmall;
    HICON fLarge;
};

class CPlatformServicesDouble final : public IPlatformServices
{
public:
    NSTrellis::IIcon* CreateIconFromHandles(HICON smallIcon, u32, HICON largeIcon, u32, u32, u32, u32,
                                            u32* status) override
    {
        // The handles are consumed on failure as well, so a caller that destroyed them after a
        // null result would destroy them twice.
        if (fFailure != kTrellisOK)
        {
            ::DestroyIcon(smallIcon);
            ::DestroyIcon(largeIcon);
            gIcons.handlesDestroyedByLibrary += 2;
            *status = fFailure;
            return nullptr;
        }
        ++gIcons.iconsMade;
        *status = kTrellisOK;
        return new CIconDouble(smallIcon, largeIcon);
    }
    u32 EnableApplicationWindows(u32) override { return kTrellisOK; }

    u32 fFailure = kTrellisOK;
};

class CTrellisDouble final : public CTrellisStub
{
public:
    // The services pointer is set even when the status is a failure. A caller that went by the
    // pointer alone would go on to make an icon, and the tests would see it in iconsMade.
    u32 GetPlatformServices(IPlatformServices** services) override
    {
        *services = &fServices;
        return fServicesStatus;
    }

    CPlatformServicesDouble fServices;
    u32 fServicesStatus = kTrellisOK;
};

// The shell's icon answers: real, except that the icon location is the one a test names (so
// that each test has cache keys of its own) and that a chosen request fails.
struct TShellAnswers
{
    const wchar_t* iconFile = L"";
    // Compared with the whole flag set of a request, not bit by bit, so one kind of request can
    // fail while others that share some of its flags succeed.
    UINT failingFlags = 0; // without SHGFI_PIDL; 0 for none
    int typeNameCalls = 0;
    int handlesDestroyed = 0;
};
TShellAnswers gShell;

DWORD_PTR WINAPI AnswerFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags)
{
    // Counted before the failure check, so that refused requests are included.
    if (flags & SHGFI_TYPENAME)
        ++gShell.typeNameCalls;
    if ((flags & ~SHGFI_PIDL) == gShell.failingFlags)
        return 0;
    const DWORD_PTR answer = ::SHGetFileInfoW(path, attributes, info, size, flags);
    // Only the file name is replaced, and only after the shell has answered; the icon index and
    // the attributes remain the shell's own. MAX_PATH is the size of szDisplayName, and lstrcpynW
    // cuts a longer name and still terminates it.
    if (answer && (flags & SHGFI_ICONLOCATION))
        lstrcpynW(info->szDisplayName, gShell.iconFile, MAX_PATH);
    return answer;
}

// The handle is really destroyed as well, so counting does not leak icons.
BOOL WINAPI CountDestroyedIcon(HICON icon)
{
    ++gShell.handlesDestroyed;
    return ::DestroyIcon(icon);
}

class ShellIcons : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so fCalls is filled before fOverride is
    // made from it.
    ShellIcons() : fCalls(MakeCalls()), fOverride(fCalls)
    {
        gIcons = {};
        gShell = {};
        fReplaced = ExchangeTrellisInterface(&fTrellis);
        fFolder.WriteFile("One.vtlicon", {1});
        fFolder.WriteFile("Two.vtlicon", {2});
    }
    ~ShellIcons() override { ExchangeTrellisInterface(fReplaced); }

    // Starts from the real table, so all calls except the two replaced here still reach Windows.
    // It is static because it runs before the members exist.
    static TWin32Calls MakeCalls()
    {
        TWin32Calls calls = RealWin32Calls();
        calls.SHGetFileInfoW = &AnswerFileInfo;
        calls.DestroyIcon = &CountDestroyedIcon;
        return calls;
    }

    // The item is taken by value, so const items can be passed and whatever the lookup stores in
    // its item stays out of the caller's.
    std::shared_ptr<NSTrellis::IIcon> IconOf(CShellItem item)
    {
        std::shared_ptr<NSTrellis::IIcon> icon;
        GetShellItemIcon(item, icon);
        return icon;
    }

    // The cache key of the item under the current icon file.
    NSFerrant::SShellIconKey KeyOf(const CShellItem& item)
    {
        SHFILEINFOW info = {};
        // Calls the replacement directly, so the key holds the file name set at this moment. The
        // copied id list is a temporary that lives until the end of this statement. If icon
        // location requests are set to fail, info stays zeroed and the key is that of no item, so
        // such a setting must be cleared first.
        AnswerFileInfo(reinterpret_cast<LPCWSTR>(item.CopyIDList().Get()), 0, &info, sizeof(info),
                       SHGFI_ICONLOCATION | SHGFI_ATTRIBUTES | SHGFI_PIDL);
        return {NSTextPackage::FromWide(info.szDisplayName), info.iIcon, info.dwAttributes};
    }

    // Fails the test unless action throws without making or caching an icon and without
    // leaving a handle behind.
    template <class TAction> void ExpectCleanFailure(TAction&& action, const CShellItem& item)
    {
        // iconsMade covers the whole test so far, so this helper suits only tests in which no icon
        // has been made yet. Handle counts differ from case to case and are checked by the caller.
        EXPECT_ANY_THROW(action());
        EXPECT_EQ(gIcons.iconsMade, 0);
        EXPECT_FALSE(NSFerrant::FindCachedShellIcon(KeyOf(item)));
    }

    TWin32Calls fCalls;
    CWin32CallsOverride fOverride;
    CTrellisDouble fTrellis;
    ITrellis* fReplaced = nullptr;
    NSFileLibTests::CScratchFolder fFolder;
};
} // namespace

TEST_F(ShellIcons, ItemsOfOneIconLocationShareOneIconObject)
{
    gShell.iconFile = L"C:\\Icons\\Shared.dll";
    NSFileLibTests::CScratchFolder other;
    other.WriteFile("Three.vtlicon", {3});
    const CShellItem one = MakeFileItem(PathIn(fFolder, "One.vtlicon"));

    // The same item, another file in the same folder and a file in another folder all lead to one
    // object, because the key is made of icon file, index and attributes and not of the item's
    // path.
    const std::shared_ptr<NSTrellis::IIcon> first = IconOf(one);
    ASSERT_TRUE(first);
    EXPECT_EQ(IconOf(one), first);
    EXPECT_EQ(IconOf(MakeFileItem(PathIn(fFolder, "Two.vtlicon"))), first);
    EXPECT_EQ(IconOf(MakeFileItem(PathIn(other, "Three.vtlicon"))), first);
    EXPECT_EQ(gIcons.iconsMade, 1);
    EXPECT_EQ(NSFerrant::FindCachedShellIcon(KeyOf(one)), first);
}

TEST_F(ShellIcons, IconFilesThatDifferInCaseAreTwoEntries)
{
    const CShellItem one = MakeFileItem(PathIn(fFolder, "One.vtlicon"));
    gShell.iconFile = L"C:\\Icons\\Cased.dll";
    const std::shared_ptr<NSTrellis::IIcon> upper = IconOf(one);
    // Only the case of the letters differs. Windows usually treats both as one file, but the key
    // compares them exactly, which costs a second icon and never mixes up two.
    gShell.iconFile = L"c:\\icons\\cased.dll";
    const std::shared_ptr<NSTrellis::IIcon> lower = IconOf(one);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(gIcons.iconsMade, 2);
}

TEST_F(ShellIcons, VolumeRootsAreNeverCached)
{
    gShell.iconFile = L"C:\\Icons\\Drive.dll";
    const CShellItem drive = MakeFolderItem(Text("C:\\"));
    ASSERT_EQ(drive.GetKind(), NSFerrant::kShellItemVolumeRoot);
    std::shared_ptr<NSTrellis::IIcon> first = IconOf(drive);
    std::shared_ptr<NSTrellis::IIcon> second = IconOf(drive);
    EXPECT_NE(first, second);
    EXPECT_EQ(gIcons.iconsMade, 2);
    EXPECT_FALSE(NSFerrant::FindCachedShellIcon(KeyOf(drive)));
    // These were the only references: a hidden one in the cache would keep iconsAlive above 0.
    first.reset();
    second.reset();
    EXPECT_EQ(gIcons.iconsAlive, 0);
}

TEST_F(ShellIcons, EveryFailureDestroysTheHandlesNoIconTookOver)
{
    const CShellItem one = MakeFileItem(PathIn(fFolder, "One.vtlicon"));
    gShell.iconFile = L"C:\\Icons\\Failing.dll";
    std::shared_ptr<NSTrellis::IIcon> icon;

    // No icon location: a plain std::exception before any handle exists.
    gShell.failingFlags = SHGFI_ICONLOCATION | SHGFI_ATTRIBUTES;
    try
    {
        GetShellItemIcon(CShellItem(one), icon);
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const std::exception& e)
    {
        // The failure must not name the shell item as its target object, unlike an exception
        // raised on the item itself.
        EXPECT_FALSE(NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(e), NSFerrant::GetShellItemObjectType()));
    }
    // KeyOf asks for the icon location too, so the failure has to be switched off before the cache
    // is searched.
    gShell.failingFlags = 0;
    EXPECT_FALSE(NSFerrant::FindCachedShellIcon(KeyOf(one)));

    // No large icon: the small one is destroyed.
    gShell.failingFlags = SHGFI_ICON;
    ExpectCleanFailure([&] { GetShellItemIcon(CShellItem(one), icon); }, one);
    EXPECT_EQ(gShell.handlesDestroyed, 1);

    // No platform services: both are destroyed, and the library's status is thrown.
    gShell = {L"C:\\Icons\\Failing.dll"};
    fTrellis.fServicesStatus = kTrellisIllegalCallSequence;
    ExpectCleanFailure([&] { GetShellItemIcon(CShellItem(one), icon); }, one);
    EXPECT_EQ(gShell.handlesDestroyed, 2);
    // This further attempt destroys two more handles, so the counters are reset before the next
    // case.
    EXPECT_THROW(GetShellItemIcon(CShellItem(one), icon), NSQuorral::XIllegalCallSequence);

    // The library refuses the icon: it has taken both handles, so none is destroyed twice.
    gShell = {L"C:\\Icons\\Failing.dll"};
    fTrellis.fServicesStatus = kTrellisOK;
    fTrellis.fServices.fFailure = kTrellisOutOfMemory;
    ExpectCleanFailure([&] { GetShellItemIcon(CShellItem(one), icon); }, one);
    EXPECT_EQ(gShell.handlesDestroyed, 0);
    // The library double destroyed the two handles itself, and the count of 0 above shows that the
    // caller left them alone.
    EXPECT_EQ(gIcons.handlesDestroyedByLibrary, 2);
    // The caller's pointer is untouched by any of the failures.
    EXPECT_FALSE(icon);
}

TEST_F(ShellIcons, ATypeNameIsAskedOfTheShellOnce)
{
    CShellItem desktop;
    const TUTF16String name = desktop.GetTypeName();
    EXPECT_EQ(desktop.GetTypeName(), name);
    EXPECT_EQ(gShell.typeNameCalls, 1);

    // An empty answer is kept too.
    gShell.failingFlags = SHGFI_TYPENAME;
    // The refused request raises the count from 1 to 2 and the repeated question adds none. An
    // empty name therefore cannot serve as the sign that the shell has not been asked.
    CShellItem computer = MakeKnownFolderItem(FOLDERID_ComputerFolder);
    EXPECT_TRUE(computer.GetTypeName().empty());
    EXPECT_TRUE(computer.GetTypeName().empty());
    EXPECT_EQ(gShell.typeNameCalls, 2);
}

namespace
{
// The path the shell gives for any id list; none when null.
const wchar_t* gShellPath = nullptr;
BOOL WINAPI AnswerShellPath(PCIDLIST_ABSOLUTE, LPWSTR path)
{
    if (!gShellPath)
        return FALSE;
    lstrcpynW(path, gShellPath, MAX_PATH);
    return TRUE;
}
} // namespace

TEST_F(ShellIcons, AnObjectWithoutAShellTypeNameIsNamedByItsPathsExtension)
{
    // A Control Panel applet is an object outside the file system.
    NSFerrant::CShellContainerIterator applets(MakeKnownFolderItem(FOLDERID_ControlPanelFolder));
    // The rest needs at least one applet, and it has to be a virtual item for the fallback to the
    // path to be reached.
    ASSERT_FALSE(applets.IsDone());
    CShellItem applet;
    applets.GetCurrent(applet);
    ASSERT_EQ(applet.GetKind(), NSFerrant::kShellItemVirtualItem);

    gShell.failingFlags = SHGFI_TYPENAME;
    // Built on the fixture's table, so type name requests keep failing as set above. This inner
    // override ends with the test body, before the fixture's own.
    TWin32Calls calls = fCalls;
    calls.SHGetPathFromIDListW = &AnswerShellPath;
    CWin32CallsOverride withPath(calls);
    struct Case
    {
        const wchar_t* path;
        const char* typeName;
    };
    // In the second path the only dot belongs to the folder, so there is no extension. In the
    // third the shell gives no path at all, which also leaves the name empty.
    const Case kCases[] = {
        {L"C:\\Applets\\Joystick.cpl", ".cpl"},
        {L"C:\\Applets.d\\Joystick", ""},
        {nullptr, ""},
    };
    for (const Case& c : kCases)
    {
        gShellPath = c.path;
        CShellItem item(applet); // a type name not yet worked out
        EXPECT_EQ(item.GetTypeName(), Text(c.typeName)) << c.typeName;
    }
    gShellPath = nullptr;
}

TEST_F(ShellIcons, TypeNamesOfFilesAndFoldersComeFromTheFileLibrary)
{
    CShellItem file = MakeFileItem(PathIn(fFolder, "One.vtlicon"));
    CShellItem folder = MakeFolderItem(fFolder.FolderPath());
    EXPECT_FALSE(file.GetTypeName().empty());
    EXPECT_FALSE(folder.GetTypeName().empty());
    // The names are not empty although the shell was never asked for them through the call table.
    EXPECT_EQ(gShell.typeNameCalls, 0);
}

TEST(ShellIconKey, OrdersByCaseSensitiveFileThenIndexThenAttributes)
{
    const NSFerrant::SShellIconKey base{Text("b.dll"), 0, 5};
    struct Case
    {
        NSFerrant::SShellIconKey other;
        bool baseFirst;
    };
    // Each row lets a later field contradict the deciding one: c.dll comes after b.dll in spite of
    // its index -5, and index 1 comes after 0 in spite of lower attributes. The row with -1 also
    // requires the index to be compared as a signed number.
    const Case kCases[] = {
        {{Text("c.dll"), -5, 0}, true},
        {{Text("a.dll"), 9, 9}, false},
        {{Text("b.dll"), 1, 0}, true},
        {{Text("b.dll"), -1, 9}, false},
        {{Text("b.dll"), 0, 6}, true},
        {{Text("b.dll"), 0, 4}, false},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(NSFerrant::ShellIconKeyLess(base, c.other), c.baseFirst) << NSTextPackage::ToUTF8(c.other.iconFile);
        // Exactly one direction may hold for different keys, and neither for equal ones, as a
        // sorted container requires.
        EXPECT_EQ(NSFerrant::ShellIconKeyLess(c.other, base), !c.baseFirst);
    }
    EXPECT_FALSE(NSFerrant::ShellIconKeyLess(base, base));
    const NSFerrant::SShellIconKey upper{Text("B.DLL"), 0, 5};
    // Which of the two comes first is left open. They only must not be equivalent, or a sorted
    // container would merge their entries.
    EXPECT_TRUE(NSFerrant::ShellIconKeyLess(base, upper) || NSFerrant::ShellIconKeyLess(upper, base));
}
