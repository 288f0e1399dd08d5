// The item database's matches of names take two names as one exactly when the file system does:
// letter case aside, unit for unit. Each pair is one the user's collation judges the other way
// (ss for ß, a fullwidth letter or the Kelvin sign for an ASCII one, a Georgian letter and its
// capital, which the collation takes as two).
#include "tests/content/vfs/ContentTestSupport.h"
#include "tests/content/vfs/TestItemFactory.h"

#include "filelib/FileLibWrappers.h"

#include <string>

namespace NSContentTests
{
namespace
{
// The item fixture's helpers, for the places below.
class CNameMatchFolder : public CItemTest
{
public:
    using CItemTest::Database;
    using CItemTest::FileItem;
    using CItemTest::MakeFile;
    using CItemTest::Scratch;
};

struct TNameMatchCase
{
    const char* fWhat;
    // Whether the place takes the two names (UTF-8) as one.
    bool (*fOneName)(CNameMatchFolder&, const std::string&, const std::string&);
    std::string fOne;
    std::string fOther;
    bool fExpected;
};

void PrintTo(const TNameMatchCase& c, std::ostream* out)
{
    *out << c.fWhat;
}

TUTF16String Wide(const std::string& utf8)
{
    return NSTextPackage::UTF8ToUTF16(utf8);
}

// A virtual folder holding an item of the other name is asked for the one.
bool VirtualFolderFinds(CNameMatchFolder&, const std::string& one, const std::string& other)
{
    const CItemPtr folder(new CNamedItem(Wide("Folder"), {CItemPtr(new CNamedItem(Wide(other)))}));
    return !FindChildItem(folder, Wide(one)).IsEmpty();
}

// The database's root, holding the package of the other name, is asked for the one.
bool MountedPackageFound(CNameMatchFolder& test, const std::string& one, const std::string& other)
{
    const CTestItemFactory factory;
    test.MakeFile("a.vtl", "VTL " + other);
    EXPECT_TRUE(test.FileItem("a.vtl")->IsVantleFile());
    return !FindChildItem(test.Database().GetDatabaseRoot(), Wide(one)).IsEmpty();
}

// A package of the other name stays a plain file while one of the one name is mounted.
bool MountedAsTheSamePackage(CNameMatchFolder& test, const std::string& one, const std::string& other)
{
    const CTestItemFactory factory;
    test.MakeFile("one/a.vtl", "VTL " + one);
    test.MakeFile("two/b.vtl", "VTL " + other);
    EXPECT_TRUE(test.FileItem("one/a.vtl")->IsVantleFile());
    return !test.FileItem("two/b.vtl")->IsVantleFile();
}

// A package file of the one name is opened as the factory bank, the other being its file name.
bool OpenedAsTheFactoryBank(CNameMatchFolder& test, const std::string& one, const std::string& other)
{
    EXPECT_EQ(Wide(other), TUTF16String(reinterpret_cast<const u16*>(kFactoryBankFileName)));
    const CTestItemFactory factory;
    const TUTF16String name = Wide(one);
    const TUTF16String path = test.Scratch().Write(std::u16string(name.begin(), name.end()), "VTL Stock");
    EXPECT_FALSE(GetItemForFile(NSFileLibSupport::FileSpecFromWinPath(path)).IsEmpty());
    return factory.fPackageKinds == std::vector<u32>{1};
}

class NameMatchTest : public CNameMatchFolder, public testing::WithParamInterface<TNameMatchCase>
{
};

TEST_P(NameMatchTest, TakesTwoNamesAsOneExactlyWhenTheFileSystemDoes)
{
    const TNameMatchCase& c = GetParam();
    EXPECT_EQ(c.fOneName(*this, c.fOne, c.fOther), c.fExpected);
}

const std::string kStrasse = "Strasse";
const std::string kStrasseWithSharpS = "Stra\xC3\x9F" "e";
const std::string kFullwidthKick = "\xEF\xBC\xABick";
const std::string kGeorgianSmall = "\xE1\x83\x90";   // U+10D0
const std::string kGeorgianCapital = "\xE1\xB2\x90"; // U+1C90

INSTANTIATE_TEST_SUITE_P(
    EveryPlace, NameMatchTest,
    testing::Values(
        TNameMatchCase{"VirtualFolderSharpS", VirtualFolderFinds, kStrasseWithSharpS, kStrasse, false},
        TNameMatchCase{"VirtualFolderFullwidth", VirtualFolderFinds, kFullwidthKick, "Kick", false},
        TNameMatchCase{"VirtualFolderGeorgian", VirtualFolderFinds, kGeorgianSmall, kGeorgianCapital, true},
        TNameMatchCase{"VirtualFolderCase", VirtualFolderFinds, "KICK", "kick", true},
        TNameMatchCase{"MountedPackageSharpS", MountedPackageFound, kStrasseWithSharpS, kStrasse, false},
        TNameMatchCase{"MountedPackageFullwidth", MountedPackageFound, kFullwidthKick, "Kick", false},
        TNameMatchCase{"MountedPackageGeorgian", MountedPackageFound, kGeorgianSmall, kGeorgianCapital, true},
        TNameMatchCase{"SamePackageSharpS", MountedAsTheSamePackage, kStrasseWithSharpS, kStrasse, false},
        TNameMatchCase{"SamePackageFullwidth", MountedAsTheSamePackage, kFullwidthKick, "Kick", false},
        TNameMatchCase{"SamePackageGeorgian", MountedAsTheSamePackage, kGeorgianSmall, kGeorgianCapital, true},
        TNameMatchCase{"FactoryBankFullwidth", OpenedAsTheFactoryBank, "\xEF\xBC\xB3tock Sound Bank.vtl",
                       "Stock Sound Bank.vtl", false},
        TNameMatchCase{"FactoryBankKelvinSign", OpenedAsTheFactoryBank, "Stoc\xE2\x84\xAA Sound Bank.vtl",
                       "Stock Sound Bank.vtl", false},
        TNameMatchCase{"FactoryBankCase", OpenedAsTheFactoryBank, "STOCK sound bank.vtl", "Stock Sound Bank.vtl",
                       true}),
    [](const testing::TestParamInfo<TNameMatchCase>& info) { return std::string(info.param.fWhat); });
} // namespace
} // namespace NSContentTests
