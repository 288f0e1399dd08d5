// GetFileLib and the throwing wrappers, against a file-library double.
#include "tests/filelib/FileLibDouble.h"
#include "tests/filelib/FileLibSupportTestHelpers.h"
#include "filelib/FileLibAccess.h"
#include "filelib/FileLibWrappers.h"
#include "filelib/WindowsErrorExceptions.h"
#include "tests/support/ExpectThrown.h"
#include "tests/support/TextLiterals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NSFileLibTests;
using namespace NSFileLibSupport;
using namespace NSQuorral;

namespace
{
// Factories that count their calls and the libraries they made that are still alive.
int gFactoryCalls = 0;
// SetUp does not reset this count; it returns to zero because TearDown deletes the library a test
// made.
int gLibrariesAlive = 0;
// What CountingFactory reports on its next call; a test changes it to make the factory fail and
// then recover.
u32 gFactoryStatus = kFileLibOK;

// Adds nothing but the lifetime count to the double, so a leaked or doubly kept library shows up
// as a wrong number.
class CCountedLibrary : public CFileLibDouble
{
public:
    CCountedLibrary() { ++gLibrariesAlive; }
    ~CCountedLibrary() override { --gLibrariesAlive; }
};

// Returns an object even with a failing status, so GetFileLib has to destroy what it refuses.
IFileLib* CountingFactory(const char*, u32* status)
{
    ++gFactoryCalls;
    *status = gFactoryStatus;
    return new CCountedLibrary;
}

// Reports success without an object, which a check of the status alone would let through.
IFileLib* NullFactory(const char*, u32* status)
{
    ++gFactoryCalls;
    *status = kFileLibOK;
    return nullptr;
}

// Leaves by exception before it writes a status. GetFileLib must turn this XLocked into the same
// XOpen as its other failures.
IFileLib* ThrowingFactory(const char*, u32*)
{
    ++gFactoryCalls;
    ThrowException(CThrowContext(TThrowSite{}) << XLocked(""));
}

// No library while a test runs; the process's own is put back afterwards.
class GetFileLibTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gFactoryCalls = 0;
        gFactoryStatus = kFileLibOK;
    }
    void TearDown() override
    {
        // The library that GetFileLib made is deleted here, because fNoLibrary merely overwrites
        // the pointer when it is destroyed later. Deleting null is harmless for tests that made
        // none.
        delete gFileLib;
        gFileLib = nullptr;
        SetFileLibFactory(fSavedFactory);
    }

    // Sets gFileLib to null before the test body runs; with a library already in place GetFileLib
    // would return it and not call the factory.
    CFileLibDoubleScope fNoLibrary{nullptr};
    // The initialiser does two jobs: it installs CountingFactory and keeps the factory that was
    // there before, for TearDown.
    TFileLibFactory fSavedFactory = SetFileLibFactory(&CountingFactory);
};

TEST_F(GetFileLibTest, MakesTheLibraryOnceAndHandsOutTheSameObject)
{
    IFileLib* first = GetFileLib();
    EXPECT_EQ(first, GetFileLib());
    EXPECT_EQ(1, gFactoryCalls);
    EXPECT_EQ(1, gLibrariesAlive);
}

TEST_F(GetFileLibTest, FailingFactoryIsXOpenAndTheNextCallTriesAgain)
{
    gFactoryStatus = kFileLibUnknownError;
    std::optional<std::string> text = CatchThrown<XOpen>([] { GetFileLib(); }, "dll");
    EXPECT_EQ("Failed to open File support library", text.value_or(""));
    EXPECT_EQ(0, gLibrariesAlive) << "the object that came with the failure is destroyed";
    EXPECT_EQ(nullptr, gFileLib);

    // A failure is not remembered: gFileLib stayed null, so this call runs the factory again. The
    // count of 2 is one failed call and one good one.
    gFactoryStatus = kFileLibOK;
    EXPECT_NE(nullptr, GetFileLib());
    EXPECT_EQ(2, gFactoryCalls);
}

TEST_F(GetFileLibTest, ThrowingFactoryIsXOpenToo)
{
    // Replaces CountingFactory for this test; fSavedFactory still holds the original, so TearDown
    // restores the right one.
    SetFileLibFactory(&ThrowingFactory);
    EXPECT_EQ("Failed to open File support library",
              CatchThrown<XOpen>([] { GetFileLib(); }, "dll").value_or(""));
    EXPECT_EQ(nullptr, gFileLib);
}

TEST_F(GetFileLibTest, FactoryAnsweringNoLibraryIsXOpen)
{
    SetFileLibFactory(&NullFactory);
    EXPECT_EQ("Failed to open File support library",
              CatchThrown<XOpen>([] { GetFileLib(); }, "dll").value_or(""));
    EXPECT_EQ(nullptr, gFileLib);
}

// A library whose operations answer one status and hand out counted objects with it.
class CStatusLibrary : public CFileLibDouble
{
public:
    // Answered by GetChildFile and ResolvePossibleAlias; the existence check and the deletion
    // succeed whatever it says.
    TFileLibStatus fStatus = kFileLibOK;
    // The specs handed out keep a pointer to this counter, so the library must outlive them. The
    // tests declare it first for that reason.
    int fAlive = 0;
    bool fFilePresent = false;
    int fDeletes = 0;

    IFileSpec* GetChildFile(IDirSpec*, const u16*, u32* status) override
    {
        *status = fStatus;
        // The object is made whatever the status is, so a wrapper that throws without deleting it
        // leaves fAlive at 1.
        return new CFileSpecDouble(&fAlive);
    }
    TFileLibStatus DoesChildFileExist(IDirSpec*, const u16*, u32* result) override
    {
        *result = fFilePresent;
        return kFileLibOK;
    }
    TFileLibStatus DeleteFile(IFileSpec*) override
    {
        ++fDeletes;
        return kFileLibOK;
    }
    // Sets the folder output alone, even on failure. The wrapper must start its own raw pointers
    // at null, or the two untouched ones would be garbage.
    TFileLibStatus ResolvePossibleAlias(IFileSpec*, IVolumeSpec**, IDirSpec** folder, IFileSpec**) override
    {
        *folder = new CDirSpecDouble(&fAlive);
        return fStatus;
    }
};

// Pairs a library status with the failure code of the exception a wrapper must throw for it.
struct StatusCase
{
    u32 status;
    u32 kind;
};
const StatusCase kStatusCases[] = {
    {kFileLibBadArgument, kFailureCode_LogicError_InvalidArgument},
    {kFileLibInvalidObject, kFailureCode_LogicError_InvariantCorrupt},
    {kFileLibLocked, kFailureCode_RuntimeError_Locked},
    {kFileLibNotReady, kFailureCode_RuntimeError_NotReady},
    {kFileLibReferenceUnresolved, kFailureCode_RuntimeError_ResolveFailure},
    {kFileLibNotFound, kFailureCode_RuntimeError_NotFound},
    {kFileLibUnknownError, kFailureCode_RuntimeError},
};

TEST(FileLibWrappers, RethrowTheStatusTablesClassAndDropTheObjectThatCameWithIt)
{
    CStatusLibrary library;
    // The wrappers find the library through gFileLib. Declared after the library, the scope is
    // destroyed first, so the global does not point at a dead object.
    CFileLibDoubleScope scope(&library);
    CDirSpecDouble folder;
    for (const StatusCase& c : kStatusCases)
    {
        library.fStatus = c.status;
        EXPECT_EQ(c.kind, ThrownKind([&] { GetChildFile(&folder, MakeText(u"a")); })) << c.status;
        EXPECT_EQ(0, library.fAlive) << c.status;
    }
    library.fStatus = kFileLibOK;
    // An empty name is not refused by the wrapper itself; with a good status the library's object
    // comes back.
    EXPECT_NE(nullptr, GetChildFile(&folder, TUTF16String()));
}

TEST(FileLibWrappers, FailedResolutionLeavesTheCallersOwnersAsTheyWere)
{
    CStatusLibrary library;
    CFileLibDoubleScope scope(&library);
    CFileSpecDouble shortcut;
    // Volume and target start filled and folder starts empty, so a failed call that either clears
    // or sets an owner is noticed.
    TVolumeSpecPtr volume = std::make_shared<CVolumeSpecDouble>();
    TDirSpecPtr folder;
    TFileSpecPtr target = std::make_shared<CFileSpecDouble>();
    // This second reference keeps the old target alive, so its address cannot be reused by a new
    // object and pass the comparison.
    const TFileSpecPtr oldTarget = target;

    library.fStatus = kFileLibReferenceUnresolved;
    CatchThrown<XResolve>([&] { ResolvePossibleAlias(&shortcut, volume, folder, target); }, "reference");
    EXPECT_NE(nullptr, volume);
    EXPECT_EQ(oldTarget, target);
    EXPECT_EQ(0, library.fAlive);

    library.fStatus = kFileLibOK;
    // Success replaces the three owners together: the folder is set, and the old volume and target
    // are dropped because nothing came back for them.
    ResolvePossibleAlias(&shortcut, volume, folder, target);
    EXPECT_EQ(nullptr, volume);
    EXPECT_NE(nullptr, folder);
    EXPECT_EQ(nullptr, target);
}

TEST(FileLibWrappers, DeleteChildFileIfExistsAnswersWhetherItDeleted)
{
    CStatusLibrary library;
    CFileLibDoubleScope scope(&library);
    CDirSpecDouble folder;
    EXPECT_FALSE(DeleteChildFileIfExists(&folder, MakeText(u"a")));
    EXPECT_EQ(0, library.fDeletes);
    library.fFilePresent = true;
    EXPECT_TRUE(DeleteChildFileIfExists(&folder, MakeText(u"a")));
    EXPECT_EQ(1, library.fDeletes);
    // The file spec fetched for the deletion has been released as well.
    EXPECT_EQ(0, library.fAlive);
}

// A folder whose name can no longer be read.
class CUnnamedDirSpec : public CDirSpecDouble
{
public:
    // The same status has two outcomes below: IsSpecUsable turns it into false, while the GetName
    // wrapper throws.
    TFileLibStatus GetName(u16*) override { return kFileLibInvalidObject; }
};

TEST(FileLibWrappers, SpecIsUsableWhenItsNameCanBeRead)
{
    CDirSpecDouble named;
    CUnnamedDirSpec unnamed;
    EXPECT_TRUE(IsSpecUsable(&named));
    EXPECT_FALSE(IsSpecUsable(&unnamed));
    EXPECT_EQ(u32(kFailureCode_LogicError_InvariantCorrupt), ThrownKind([&] { GetName(&unnamed); }));
}

// A list of three volumes that owns them; every volume and clone counts in one counter.
class CVolumeList : public IVolumes
{
public:
    // Both pointers belong to the library double, which must outlive the list and its volumes.
    CVolumeList(int* alive, bool* listDestroyed) : fListDestroyed(listDestroyed)
    {
        for (int i = 0; i < 3; ++i)
            fVolumes.push_back(std::make_unique<CVolumeSpecDouble>(alive));
    }
    ~CVolumeList() override { *fListDestroyed = true; }
    u32 GetCount() override { return u32(fVolumes.size()); }
    // Lends a volume the list still owns: callers must not delete it, and it dies with the list. A
    // wrapper that keeps volumes has to clone them.
    IVolumeSpec* GetVolume(u32 index) override { return fVolumes[index].get(); }
    u32 IsValid() override { return 1; }

private:
    std::vector<std::unique_ptr<CVolumeSpecDouble>> fVolumes;
    bool* fListDestroyed;
};

class CVolumesLibrary : public CFileLibDouble
{
public:
    int fAlive = 0;
    bool fListDestroyed = false;
    IVolumes* GetVolumes(u32* status) override
    {
        *status = kFileLibOK;
        return new CVolumeList(&fAlive, &fListDestroyed);
    }
};

TEST(FileLibWrappers, GetVolumesHandsOutIndependentClones)
{
    CVolumesLibrary library;
    CFileLibDoubleScope scope(&library);
    // The counter goes from 3 for the list's own volumes to 6 once they are cloned, and back to 3
    // when the list is destroyed.
    std::vector<TVolumeSpecPtr> volumes = GetVolumes();
    EXPECT_TRUE(library.fListDestroyed);
    ASSERT_EQ(3u, volumes.size());
    EXPECT_EQ(3, library.fAlive) << "the clones outlive the list";
    EXPECT_NE(volumes[0], volumes[1]);
    EXPECT_NE(volumes[1], volumes[2]);
    volumes.pop_back();
    EXPECT_EQ(2, library.fAlive);
    volumes.clear();
    EXPECT_EQ(0, library.fAlive);
}

struct WindowsErrorCase
{
    u32 error;
    u32 kind;
    // An empty string means the exception must carry no object type.
    const char* objectType;
};
// The codes the Windows layer knows raise its classes, but for those it leaves to its generic
// logic error (21, 87, 1237); the others are this function's own.
const WindowsErrorCase kWindowsErrorCases[] = {
    {2, kFailureCode_RuntimeError_NotFound, ""},
    {3, kFailureCode_RuntimeError_NotFound, ""},
    {15, kFailureCode_RuntimeError_NotFound, ""},
    {21, kFailureCode_RuntimeError_NotFound, "file"},
    {1235, kFailureCode_RuntimeError_NotFound, "file"},
    {1237, kFailureCode_RuntimeError_NotFound, "file"},
    {4, kFailureCode_RuntimeError_OutOfItems, "file_handle"},
    {5, kFailureCode_RuntimeError_Permission, ""},
    {19, kFailureCode_RuntimeError_Locked, ""},
    {32, kFailureCode_RuntimeError_Locked, ""},
    {33, kFailureCode_RuntimeError_Locked, ""},
    {8, kFailureCode_BadAlloc, ""},
    {29, kFailureCode_RuntimeError_WriteFailure, ""},
    {30, kFailureCode_RuntimeError_ReadFailure, ""},
    {31, kFailureCode_RuntimeError, ""},
    {39, kFailureCode_RuntimeError_OutOfSpace, ""},
    {112, kFailureCode_RuntimeError_OutOfSpace, ""},
    {82, kFailureCode_RuntimeError_Create, ""},
    {87, kFailureCode_LogicError_InvalidArgument, ""},
    {6, kFailureCode_Exception, ""},
};

TEST(ThrowExceptionForWindowsError, MapsEachCodeToItsClassAndObjectType)
{
    // Zero means no error, so nothing is thrown, and ThrownKind answers 0 for that.
    EXPECT_EQ(0u, ThrownKind([] { ThrowExceptionForWindowsError(0); }));
    for (const WindowsErrorCase& c : kWindowsErrorCases)
    {
        // Caught by hand because the kind and the object type are both read from the same
        // exception.
        try
        {
            ThrowExceptionForWindowsError(c.error);
            ADD_FAILURE() << c.error << " threw nothing";
        }
        catch (const std::exception& e)
        {
            EXPECT_EQ(c.kind, ClassifyException(e).fKind) << c.error;
            const bool typed = *c.objectType != '\0';
            // Works in both directions: code 21 must carry "file", while code 5, with an empty
            // entry, must not match.
            EXPECT_EQ(typed, HasTargetObjectType(GetExceptionBody(e), c.objectType)) << c.error;
        }
    }
}
} // namespace
