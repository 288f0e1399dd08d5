// The path and name rules: which texts are volume paths, paths and names, how names are
// cleaned, cut and split, and how extension lists and parents are read.
#include "filelib/WinPaths.h"
#include "filelib/WinFiles.h"
#include "filelib/WinFolderEntries.h"
#include "tests/filelib/WinLayerTestSupport.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace NSQuorral;
using NSTextPackage::TUTF16String;

namespace
{
TUTF16String Repeat(char16_t unit, size_t count)
{
    return TUTF16String(count, u16(unit));
}

struct TPathCase
{
    TUTF16String path;
    bool isVolumePath;
    bool isValidPath;
};

const TUTF16String kName256 = Repeat(u'n', 256);

const TPathCase kPathCases[] = {
    {Text(u"C:\\"), true, true},
    {Text(u"c:\\"), true, true},
    {Text(u"C:"), false, false},
    {Text(u"1:\\"), false, false},
    {Text(u"C:/"), false, false},
    {Text(u"\\\\server\\share\\"), true, true},
    {Text(u"\\\\server\\share"), false, true},
    {Text(u"\\\\server\\"), false, false},
    {Text(u"\\\\server\\\\share\\"), false, false},
    {Text(u"\\\\ser*ver\\share\\"), false, false},
    {Text(u"\\\\server\\share\\dir\\"), false, true},
    {Text(u"C:\\a\\b"), false, true},
    {Text(u"C:\\a\\b\\"), false, true},
    {Text(u"C:\\a\\\\b"), false, false},
    {Text(u"C:\\a.\\b"), false, false},
    // A reserved name is the device only as the last name: a folder on the way, and the folder
    // of a path ending in "\", are folders.
    {Text(u"C:\\con\\b"), false, true},
    {Text(u"C:\\x\\CONIN$\\y"), false, true},
    {Text(u"C:\\x\\conout$"), false, false},
    {Text(u"C:\\x\\Aux"), false, false},
    {Text(u"C:\\x\\Aux\\"), false, true},
    {Text(u"C:\\x\\AUX\\Reverb Tail.aif"), false, true},
    {Text(u"C:\\com3.d\\nul.x\\LPT1.x\\a.aif"), false, true},
    {Text(u"C:\\x\\Aux\\CON.aif"), false, false},
    {Text(u"\\\\server\\share\\Aux\\"), false, true},
    {Text(u"\\\\server\\share\\Aux"), false, false},
    // The file system's own names are names as any other, at a drive's root too.
    {Text(u"C:\\x\\Samples\\$Boot.aif"), false, true},
    {Text(u"C:\\$MFT"), false, true},
    {Text(u"C:\\$Secure\\Drums\\"), false, true},
    // Names ending in a blank or a dot are refused wherever they stand.
    {Text(u"C:\\x\\LPT1 \\a.aif"), false, false},
    {Text(u"C:\\x\\nul.\\a.aif"), false, false},
    {Text(u"C:\\a?b"), false, false},
    {Text(u""), false, false},
    // 260 units pass, 261 fail; a name of 257 units fails wherever it stands.
    {Text(u"C:\\") + kName256 + u16(u'\\'), false, true},
    {Text(u"C:\\") + kName256 + Text(u"\\b"), false, false},
    {Text(u"C:\\") + Repeat(u'n', 257), false, false},
    {Text(u"\\\\s\\") + Repeat(u's', 255) + u16(u'\\'), true, true},
    {Text(u"\\\\s\\") + Repeat(u's', 256) + u16(u'\\'), false, false},
};

struct TNameCase
{
    TUTF16String name;
    bool isValid;
    bool isReserved;
};

const TNameCase kNameCases[] = {
    {kName256, true, false},         {Repeat(u'n', 257), false, false},
    {Text(u""), false, false},       {Text(u"name."), false, false},
    {Text(u"name "), false, false},  {Text(u"name\t"), false, false},
    {Text(u"a\x1A"), false, false},  {Text(u"a\x1B"), false, false},
    {Text(u"a/b"), false, false},    {Text(u"con"), false, true},
    {Text(u"Con.txt"), false, true}, {Text(u"nul.txt"), false, true},
    {Text(u"Aux"), false, true},     {Text(u"LPT3 .log"), false, true},
    // The file system's own names are names as any other: the platform reads a file or folder of
    // such a name below a folder and at a drive's root alike (Wine 8, measured).
    {Text(u"$mft"), true, false},    {Text(u"$Boot.aif"), true, false},
    {Text(u"$Secure"), true, false}, {Text(u"$Extend"), true, false},
    {Text(u"$Reparse.x"), true, false},
    {Text(u"CON_"), true, false},    {Text(u"CONSOLE"), true, false},
    {Text(u"COM10"), true, false},   {Text(u"xCON"), true, false},
    {Text(u".hidden"), true, false},
    // The console's input and output, as the platform reads them: in any case, and by the part
    // before the first dot without its trailing blanks, as the other devices.
    {Text(u"CONIN$"), false, true},     {Text(u"conout$"), false, true},
    {Text(u"CONIN$.txt"), false, true}, {Text(u"conout$ .log"), false, true},
    {Text(u"CONIN"), true, false},      {Text(u"CONERR$"), true, false},
    {Text(u"CONIN$x"), true, false},    {Text(u"xCONOUT$"), true, false},
    // COM and LPT with a superscript digit are no devices under Wine.
    {Text(u"COM\u00B9"), true, false}, {Text(u"lpt\u00B2.aif"), true, false},
    {Text(u"COM\u00B3 .x"), true, false},
    // The longest reserved name, and one unit longer.
    {Text(u"conout$ .x"), false, true}, {Text(u"CONOUT$X"), true, false},
};

struct TCleaningCase
{
    TUTF16String name;
    TUTF16String cleaned;
};

const TUTF16String kLongBase = Repeat(u'b', 296);

const TCleaningCase kCleaningCases[] = {
    {Text(u"  a:b?.txt  "), Text(u"a_b_.txt")},
    {Text(u"con.txt"), Text(u"con_.txt")},
    {Text(u"nul"), Text(u"nul_")},
    {Text(u"COM1 .log"), Text(u"COM1 _.log")},
    {Text(u"conin$.wav"), Text(u"conin$_.wav")},
    {Text(u"$Boot.aif"), Text(u"$Boot.aif")},
    {Text(u"$mft"), Text(u"$mft")},
    {Text(u"..."), Text(u"")},
    {Text(u" \t. ."), Text(u"")},
    {Text(u".hidden"), Text(u".hidden")},
    {Text(u""), Text(u"")},
    {Text(u"\f\nname\r\v"), Text(u"name")},
    {Text(u"a\x01"
          u"b\x1A"
          u"c"),
     Text(u"a_b_c")},
    {kLongBase + Text(u".wav"), Repeat(u'b', 252) + Text(u".wav")},
    // The last "." lies 260 units before the end: too long to be an extension.
    {Repeat(u'a', 40) + u16(u'.') + Repeat(u'e', 259), Repeat(u'a', 40) + u16(u'.') + Repeat(u'e', 215)},
    // A cut without extension that ends in a blank or a dot loses them.
    {Repeat(u'a', 254) + Text(u" .") + Repeat(u'z', 300), Repeat(u'a', 254)},
    // A reserved name of 256 units gains its "_" and is cut back to 256.
    {Text(u"CON.") + Repeat(u'x', 252), Text(u"CON_.") + Repeat(u'x', 251)},
    {Text(u"CON.") + Repeat(u'x', 250) + Text(u" y"), Text(u"CON_.") + Repeat(u'x', 250)},
};
} // namespace

TEST(WinPathRules, VolumePathsAndPaths)
{
    for (const TPathCase& test : kPathCases)
    {
        const std::string shown = NSTextPackage::UTF16ToUTF8(test.path).substr(0, 40) + " (" +
                                  std::to_string(test.path.size()) + " units)";
        EXPECT_EQ(WinIsValidVolumePath(test.path), test.isVolumePath) << shown;
        EXPECT_EQ(WinIsValidPath(test.path), test.isValidPath) << shown;
    }
}

TEST(WinPathRules, NamesAndReservedNames)
{
    for (const TNameCase& test : kNameCases)
    {
        const std::string shown = NSTextPackage::UTF16ToUTF8(test.name).substr(0, 40);
        EXPECT_EQ(WinIsValidPathComponent(test.name), test.isValid) << shown;
        EXPECT_EQ(WinIsReservedFileName(test.name), test.isReserved) << shown;
    }
}

TEST(WinPathRules, CleaningGivesNamesThatPassTheNameTest)
{
    for (const TCleaningCase& test : kCleaningCases)
    {
        const TUTF16String cleaned = WinMakeValidName(test.name);
        const std::string shown = NSTextPackage::UTF16ToUTF8(test.name).substr(0, 40);
        EXPECT_EQ(NSTextPackage::UTF16ToUTF8(cleaned), NSTextPackage::UTF16ToUTF8(test.cleaned)) << shown;
        if (!cleaned.empty())
        {
            EXPECT_TRUE(WinIsValidPathComponent(cleaned)) << shown;
        }
    }
}

TEST(WinPathRules, TruncationKeepsTheExtensionAndNeverSplitsASurrogatePair)
{
    // The pair stands at units 251 and 252 of the base; only 252 units of base fit.
    const TUTF16String base = Repeat(u'a', 251) + Text(u"\xD83D\xDE00") + Repeat(u'a', 10);
    const TUTF16String cut = WinTruncateFileName(base + Text(u".wav"), 256);
    EXPECT_EQ(cut, Repeat(u'a', 251) + Text(u".wav"));

    EXPECT_EQ(WinTruncateFileName(Text(u"short.txt"), 5), Text(u"s.txt"));
    EXPECT_EQ(WinTruncateFileName(Text(u"abc.txt"), 7), Text(u"abc.txt"));

    // An extension of 256 units leaves no room for the base.
    const TUTF16String longExtension = Text(u"b.") + Repeat(u'e', 255);
    EXPECT_FAILURE(WinTruncateFileName(longExtension, 256), kFailureCode_RuntimeError_OutOfSpace,
                   "not enough room for truncated file name");
    EXPECT_FAILURE(WinMakeValidName(longExtension), kFailureCode_RuntimeError_OutOfSpace,
                   "not enough room for truncated file name");
    EXPECT_FAILURE(WinTruncateFileName(Text(u"abcdef.txt"), 4), kFailureCode_RuntimeError_OutOfSpace,
                   "not enough room for truncated file name");
}

TEST(WinPathRules, SplittingNamesAndPaths)
{
    struct TSplitCase
    {
        const char16_t* whole;
        const char16_t* first;
        const char16_t* second;
    };
    const TSplitCase kExtensions[] = {
        {u"Song.aiff", u"Song", u".aiff"}, {u"archive.tar.gz", u"archive.tar", u".gz"},
        {u".profile", u"", u".profile"},   {u"README", u"README", u""},
        {u"trailing.", u"trailing", u"."},
    };
    for (const TSplitCase& test : kExtensions)
    {
        TUTF16String base;
        TUTF16String extension;
        WinSplitExtension(Text(test.whole), base, extension);
        EXPECT_EQ(base, Text(test.first));
        EXPECT_EQ(extension, Text(test.second));
    }
    const TSplitCase kPaths[] = {
        {u"C:\\dir\\file.txt", u"C:\\dir\\", u"file.txt"},
        {u"C:\\dir\\", u"C:\\dir\\", u""},
        {u"file.txt", u"", u"file.txt"},
    };
    for (const TSplitCase& test : kPaths)
    {
        TUTF16String folder;
        TUTF16String name;
        WinSplitPath(Text(test.whole), folder, name);
        EXPECT_EQ(folder, Text(test.first));
        EXPECT_EQ(name, Text(test.second));
    }
}

TEST(WinPathRules, ExtensionLists)
{
    struct TListCase
    {
        const char16_t* list;
        const char16_t* name;
        bool matches;
    };
    const TListCase kCases[] = {
        {u".lnk;.pif", u"Link.LNK", true}, {u".lnk;.pif", u"a.pif", true}, {u".lnk;.pif", u"a.lnk2", false},
        {u"txt", u"a.txt", false},         {u".wav", u"README", false},    {u";.wav", u"README", true},
        {u".wav;;.aif", u"README", true},  {u".wav;", u"README", true},    {u".WAV;.AIF", u"drum.aif", true},
    };
    for (const TListCase& test : kCases)
    {
        EXPECT_EQ(WinDoesNameHaveExtension(Text(test.list), Text(test.name)), test.matches)
            << NSTextPackage::UTF16ToUTF8(Text(test.list)) << " "
            << NSTextPackage::UTF16ToUTF8(Text(test.name));
        const TUTF16String list = Text(test.list);
        EXPECT_EQ(WinDoesNameHaveExtension(list.c_str(), Text(test.name)), test.matches);
    }
    EXPECT_TRUE(WinIsAliasFile(Text(u"C:\\links\\song.lnk")));
    EXPECT_TRUE(WinIsAliasFile(Text(u"C:\\links\\old.PIF")));
    EXPECT_FALSE(WinIsAliasFile(Text(u"C:\\links.lnk\\song.wav")));
}

TEST(WinPathRules, ParentFolders)
{
    struct TParentCase
    {
        const char16_t* folder;
        const char16_t* parent; // null: none
    };
    const TParentCase kCases[] = {
        {u"D:\\", nullptr},
        {u"C:\\dir\\", u"C:\\"},
        {u"C:\\a\\b\\", u"C:\\a\\"},
        {u"\\\\server\\share\\", nullptr},
        {u"\\\\server\\share\\dir\\", u"\\\\server\\share\\"},
    };
    for (const TParentCase& test : kCases)
    {
        const TUTF16String folder = Text(test.folder);
        EXPECT_EQ(WinHasDirParentDirectory(folder), test.parent != nullptr)
            << NSTextPackage::UTF16ToUTF8(folder);
        if (test.parent)
        {
            EXPECT_EQ(WinGetDirParentDirectory(folder), Text(test.parent));
        }
    }
    EXPECT_FAILURE(WinGetDirParentDirectory(Text(u"D:\\")), kFailureCode_LogicError_InvalidArgument,
                   "WinGetDirParentDirectory");
    EXPECT_FAILURE(WinGetDirParentDirectory(Text(u"")), kFailureCode_LogicError_InvalidArgument,
                   "WinGetDirParentDirectory");
    EXPECT_FAILURE(WinHasDirParentDirectory(Text(u"dir\\")), kFailureCode_LogicError_InvalidArgument,
                   "WinHasDirParentDirectory");
}

TEST(WinPathRules, LongFormOfAnExistingPath)
{
    CScratchFolder scratch;
    scratch.Write(u"Long File Name.txt", "x");
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameW(NSTextPackage::AsWide(scratch.PathOf(u"Long File Name.txt")), shortPath,
                                  MAX_PATH),
              0u);
    const TUTF16String longPath = WinGetLongPathName(NSTextPackage::FromWide(shortPath));
    EXPECT_EQ(NSTextPackage::CompareText(longPath, scratch.PathOf(u"Long File Name.txt"), 1),
              NSTextPackage::kCompareEqual)
        << NSTextPackage::UTF16ToUTF8(longPath);

    EXPECT_FAILURE(WinGetLongPathName(scratch.PathOf(u"missing.txt")), kFailureCode_RuntimeError_NotFound,
                   "WinThrowExceptionForKnownError(ERROR_FILE_NOT_FOUND)");
}

// Below a folder named as a device, the platform's own lookup answers the device for the folder
// ("com3.d\" comes back "com3\") and finds nothing below it: the folder keeps its name as
// asked, and the names below it take the case on disk.
TEST(WinPathRules, LongFormThroughFoldersNamedAsDevices)
{
    CScratchFolder scratch;
    const TUTF16String top = scratch.FolderPath();
    for (const char16_t* folder : {u"com3.d\\", u"com3.d\\Aux\\", u"com3.d\\Aux\\Deep\\", u"nul.x\\"})
        ASSERT_TRUE(::CreateDirectoryW(NSTextPackage::AsWide(top + Text(folder)), nullptr));
    scratch.Write(u"com3.d\\Aux\\Deep\\Reverb Tail.aif", "x");
    scratch.Write(u"nul.x\\Reverb Tail.aif", "x");
    struct TLongCase
    {
        const char16_t* asked;
        const char16_t* longForm;
    };
    const TLongCase cases[] = {
        {u"com3.d\\", u"com3.d\\"},
        {u"nul.x\\Reverb Tail.aif", u"nul.x\\Reverb Tail.aif"},
        {u"com3.d\\Aux\\Deep\\", u"com3.d\\Aux\\Deep\\"},
        {u"COM3.D\\aux\\DEEP\\REVERB TAIL.AIF", u"COM3.D\\aux\\Deep\\Reverb Tail.aif"},
    };
    for (const TLongCase& c : cases)
        EXPECT_EQ(NSTextPackage::UTF16ToUTF8(WinGetLongPathName(top + Text(c.asked))),
                  NSTextPackage::UTF16ToUTF8(top + Text(c.longForm)));
    EXPECT_FAILURE(WinGetLongPathName(top + Text(u"com3.d\\missing.aif")), kFailureCode_RuntimeError_NotFound,
                   "WinThrowExceptionForKnownError(ERROR_FILE_NOT_FOUND)");
    // Taken away by their folder paths: the scratch folder's own removal would open the devices.
    for (const char16_t* file : {u"com3.d\\Aux\\Deep\\Reverb Tail.aif", u"nul.x\\Reverb Tail.aif"})
        EXPECT_TRUE(::DeleteFileW(NSTextPackage::AsWide(top + Text(file))));
    for (const char16_t* folder : {u"com3.d\\Aux\\Deep\\", u"com3.d\\Aux\\", u"com3.d\\", u"nul.x\\"})
        EXPECT_TRUE(::RemoveDirectoryW(NSTextPackage::AsWide(top + Text(folder))));
}

namespace
{
// Names of files in a folder in long form: plain, beyond ASCII, and long.
const std::u16string kNames[] = {u"Plain.wav", u"\u00dcn\u00efc\u00f6d\u00e9 \u03a9mega \u97f3.wav",
                                 std::u16string(180, u'L') + u".wav"};
} // namespace

TEST(WinPathRules, LongFormInALongFolderLooksUpTheLastNameAsTheWholeLookupDoes)
{
    CScratchFolder scratch;
    ASSERT_EQ(WinGetLongPathName(scratch.FolderPath()), scratch.FolderPath());
    for (const std::u16string& name : kNames)
        scratch.Write(name, "x");
    // The last name asked in another case comes back as the folder stores it.
    for (const std::u16string& name : {kNames[0], kNames[1], kNames[2], std::u16string(u"PLAIN.WAV")})
    {
        const TUTF16String path = scratch.PathOf(name);
        EXPECT_EQ(WinGetLongPathNameInLongFolder(path), WinGetLongPathName(path)) << NSTextPackage::UTF16ToUTF8(path);
    }
    EXPECT_FAILURE(WinGetLongPathNameInLongFolder(scratch.PathOf(u"missing.txt")), kFailureCode_RuntimeError_NotFound,
                   "WinThrowExceptionForKnownError(ERROR_FILE_NOT_FOUND)");
}

// A listed child's file specification takes a listed name as an existing file's long form
// without a lookup.
TEST(WinPathRules, EveryFileNameOfAFolderListingNamesAFileInLongForm)
{
    CScratchFolder scratch;
    for (const std::u16string& name : kNames)
        scratch.Write(name, "x");
    ASSERT_TRUE(::CreateDirectoryW(NSTextPackage::AsWide(scratch.PathOf(u"Sub")), nullptr));

    const std::vector<SWinFolderEntry> entries = WinListFolderEntries(scratch.FolderPath());
    std::vector<TUTF16String> listed;
    for (const u32 place : WinFileOrderOf(entries))
        listed.push_back(entries[place].fName);
    ASSERT_EQ(listed.size(), std::size(kNames));
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    for (const std::u16string& name : kNames)
        EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), TUTF16String(name.begin(), name.end())));
    for (const TUTF16String& name : listed)
    {
        const TUTF16String path = scratch.FolderPath() + name;
        EXPECT_TRUE(WinDoesFileExist(path)) << NSTextPackage::UTF16ToUTF8(path);
        EXPECT_EQ(WinGetLongPathNameInLongFolder(path), path) << NSTextPackage::UTF16ToUTF8(path);
    }
}

namespace
{
DWORD gLongPathError;

DWORD WINAPI FailingGetLongPathName(LPCWSTR, LPWSTR, DWORD)
{
    ::SetLastError(gLongPathError);
    return 0;
}

DWORD WINAPI SlashedGetLongPathName(LPCWSTR, LPWSTR buffer, DWORD size)
{
    const wchar_t answer[] = L"C:/data/Song.wav";
    if (size < std::size(answer))
        return DWORD(std::size(answer));
    wcscpy(buffer, answer);
    return DWORD(std::size(answer) - 1);
}
} // namespace

TEST(WinPathRules, LongFormKeepsThePathOfAnUnreadyDriveOrShareAndUsesBackslashes)
{
    TWin32Calls calls = RealWin32Calls();
    calls.GetLongPathNameW = FailingGetLongPathName;
    {
        CWin32CallsOverride failing(calls);
        for (const DWORD kept : {DWORD(NO_ERROR), DWORD(ERROR_NOT_READY), DWORD(ERROR_BAD_NETPATH)})
        {
            gLongPathError = kept;
            EXPECT_EQ(WinGetLongPathName(Text(u"E:/x")), Text(u"E:\\x")) << kept;
        }
        gLongPathError = ERROR_INVALID_NAME;
        EXPECT_FAILURE(WinGetLongPathName(Text(u"E:\\x")), kFailureCode_RuntimeError_NotFound,
                       "GetLongPathName failed with unrecognized error type");
        gLongPathError = ERROR_ACCESS_DENIED;
        EXPECT_FAILURE(WinGetLongPathName(Text(u"E:\\x")), kFailureCode_RuntimeError_Permission,
                       "WinThrowExceptionForKnownError(ERROR_ACCESS_DENIED)");
    }
    calls.GetLongPathNameW = SlashedGetLongPathName;
    CWin32CallsOverride slashed(calls);
    EXPECT_EQ(WinGetLongPathName(Text(u"C:\\DATA\\SONG~1.WAV")), Text(u"C:\\data\\Song.wav"));
}
