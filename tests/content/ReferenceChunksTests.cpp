/*
 * Tests the two passes over the reference groups of a host document: the walk that files
 * references into lists by the resolver's answer, and the rewrite that copies the document with
 * its references relocated. Documents are built as bytes, a scripted resolver and relocator stand
 * in for the real ones, and Find and Rewrite drive the passes from the document's top group. The
 * passes must agree, as a document the walk accepts has to be one the rewrite can handle. The last
 * test checks this on damaged documents.
 */
#include "content/references/ReferenceChunks.h"

#include "media/IFFFileReader.h"
#include "media/IFFFileWriter.h"
#include "content/vfs/VirtualFileItem.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/ByteMutation.h"
#include "tests/support/HostDocumentBytes.h"

#include <map>

namespace
{
using namespace NSHostDocumentBytes;

// Allowed beside the references in a "REFS" group: the walk passes over it without filing anything
// and the rewrite copies it unchanged. The same type as a LIST is refused, as later tests show.
const TBytes kEmbedded = FORM("EMBF", {Chunk("NAME", Text("pad.wav")), Chunk("DATA", Text("xyz"))});
const TBytes kDescription =
    Chunk("DESC", Concat({Version(1, 3, 0), U8(0), Name("Init"), Name("Carvel Analog Synth")}));
const TBytes kDevices = CAT("DEVL", {FORM("DEVC", {Chunk("DESC", Concat({Version(1, 2, 5)}))})});

// Answers by true name; 4 for a name it does not know.
class CScriptedResolver : public IReferenceResolver
{
public:
    explicit CScriptedResolver(std::map<std::string, u32> answers) : fAnswers(std::move(answers)) {}

    EReferenceResolveResult Resolve(const CSF10ReferenceChunk& reference) override
    {
        const std::string name = UTF8Of(reference.fTrueName);
        // Throws a type unlike the reader's own exceptions, so a test can tell that it came
        // through unchanged.
        if (name == "boom")
            throw std::runtime_error("resolver failed");
        const auto found = fAnswers.find(name);
        // The numbers decide the filing: 0 is resolved, 1 and 2 are unresolvable, 3 is in another
        // package, and 4 goes into none of the three lists. An answer of 1 also sets the skipped
        // flag, while 0 and 2 leave it alone.
        return EReferenceResolveResult(found == fAnswers.end() ? 4 : found->second);
    }

private:
    std::map<std::string, u32> fAnswers;
};

// Points every reference into the package "Packed", refusing what the packer's relocation
// refuses; remembers the document it was handed.
class CScriptedRelocator : public IReferenceRelocator
{
public:
    // Checks the type first, then changes a copy, so the caller's reference stays as it was. For
    // the true name "a" the result has the database path components "Packed" and "a".
    CSF10ReferenceChunk Relocate(const CItemPtr& document, const CSF10ReferenceChunk& reference) override
    {
        // Keeps the address and not a copy, so a test can check that the very same object was
        // handed on. It must not be followed once that object is gone.
        fDocument = &document;
        RequireRelocatableType(reference);
        if (UTF8Of(reference.fTrueName) == "boom")
            throw std::runtime_error("relocator failed");
        CSF10ReferenceChunk relocated = reference;
        relocated.fVantleName = THashedString(U("Packed"));
        // Without this the path would be written as an invalid one, its version and a zero, and
        // the components set next would be lost.
        relocated.fDatabasePath.fValid = 1;
        relocated.fDatabasePath.fComponents = ComponentsOf({"Packed", UTF8Of(reference.fTrueName)});
        return relocated;
    }

    const CItemPtr* fDocument = nullptr;
};

// The "REFE" chunk the relocator's reference for that true name becomes.
TBytes RelocatedREFE(const std::string& trueName)
{
    // The expected bytes come from the same relocator and the same Write as the rewrite uses. The
    // tests therefore check which chunks are replaced and where they stand, not the layout of a
    // reference.
    NSFerrant::COwnedMemoryMedia source = MediaOf(ReferenceBody(trueName));
    CScriptedRelocator relocator;
    NSFerrant::COwnedMemoryMedia body(0);
    relocator.Relocate(CItemPtr(), CSF10ReferenceChunk(source)).Write(body);
    return Chunk("REFE", NSTestSupport::BytesOf(body));
}

// Holds the walk's three lists as true names, which compare and print easily in a failed check.
struct TFound
{
    std::vector<std::string> resolved, unresolvable, inOtherPackage;
    bool skipped = false;
};

std::vector<std::string> NamesOf(const TReferenceList& list)
{
    // Keeps the order of the list, so the tests also check that references are filed in document
    // order.
    std::vector<std::string> names;
    for (const CSF10ReferenceChunk& reference : list)
        names.push_back(UTF8Of(reference.fTrueName));
    return names;
}

// Enters the document's top group (a "FORM" of formType, or the song "CAT ") and walks it.
TFound Find(const TBytes& document, const std::string& formType, IReferenceResolver& resolver,
            bool skipped = false)
{
    NSFerrant::COwnedMemoryMedia media = MediaOf(document);
    NSFerrant::CIFFFileReader reader(media);
    // The song's top group is a "CAT " and not a "FORM", so it has its own way in. Either way the
    // reader must stand inside the top group before the walk starts.
    if (formType == "TS10")
        reader.EnterSongCAT();
    else
        reader.RequireFORM(FourCC(formType));
    TReferenceList resolved, unresolvable, inOtherPackage;
    TFound found;
    // The walk only ever sets this flag, so it needs a starting value, and a caller can pass true
    // to see that it survives.
    found.skipped = skipped;
    FindReferenceChunk(reader, resolver, resolved, unresolvable, inOtherPackage, found.skipped);
    found.resolved = NamesOf(resolved);
    found.unresolvable = NamesOf(unresolvable);
    found.inOtherPackage = NamesOf(inOtherPackage);
    return found;
}

CScriptedResolver StandardResolver()
{
    // "e" is left out on purpose and gets the answer 4. "b" and "f" share the answer 1, which puts
    // two skipped references in one list.
    return CScriptedResolver({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"f", 1}});
}

TEST(FindReferenceChunk, FilesEveryReferenceByTheResolversAnswerInEveryHostDocument)
{
    const TBytes references =
        CAT("REFS", {REFE("a"), REFE("b"), kEmbedded, REFE("c"), REFE("d"), REFE("e"), REFE("f")});
    // The reference group stands first, in the middle or last, so the walk cannot depend on its
    // position or on what surrounds it.
    const std::pair<TBytes, std::string> kDocuments[] = {
        {FORM("PTCH", {kDescription, references, kDevices}), "PTCH"},
        {FORM("TPDP", {references, kDescription}), "TPDP"},
        {FORM("LMNP", {kDescription, references}), "LMNP"},
        {CAT("TS10", {kDevices, references}), "TS10"},
        {FORM("K42S", {Chunk("HEAD", Text("x")), references}), "K42S"},
    };
    for (const auto& [document, type] : kDocuments)
    {
        CScriptedResolver resolver = StandardResolver();
        const TFound found = Find(document, type, resolver);
        // "e" appears in none of the three lists: its answer of 4 drops it without an error.
        EXPECT_EQ(found.resolved, (std::vector<std::string>{"a"})) << type;
        EXPECT_EQ(found.unresolvable, (std::vector<std::string>{"b", "c", "f"})) << type;
        EXPECT_EQ(found.inOtherPackage, (std::vector<std::string>{"d"})) << type;
        EXPECT_TRUE(found.skipped) << type;
    }
}

TEST(FindReferenceChunk, OnlySkippedTargetsSetTheFlagAndNothingClearsIt)
{
    CScriptedResolver resolver = StandardResolver();
    // The answers are 0 and 2, so one reference is unresolvable and still the flag stays false.
    // Being unresolvable does not by itself mean being skipped.
    const TBytes unskipped = FORM("PTCH", {CAT("REFS", {REFE("a"), REFE("c")})});
    EXPECT_FALSE(Find(unskipped, "PTCH", resolver).skipped);
    EXPECT_TRUE(Find(unskipped, "PTCH", resolver, true).skipped);
}

TEST(FindReferenceChunk, AnEmptyReferenceGroupFilesNothing)
{
    CScriptedResolver resolver = StandardResolver();
    // An empty group is valid and differs from a missing one, which the next test shows to be
    // refused.
    const TFound found = Find(FORM("PTCH", {kDescription, CAT("REFS", {})}), "PTCH", resolver);
    EXPECT_TRUE(found.resolved.empty() && found.unresolvable.empty() && found.inOtherPackage.empty());
    EXPECT_FALSE(found.skipped);
}

TEST(FindReferenceChunk, RefusesDocumentsWithoutExactlyOneReferenceGroupOrWithStrayChunksInIt)
{
    // In order: no group at all, a description but no group, a group hidden in a LIST, two groups,
    // and then three strays inside a group, namely a LIST, a plain chunk and a nested group.
    const TBytes kDocuments[] = {
        FORM("PTCH", {}),
        FORM("PTCH", {kDescription}),
        FORM("PTCH", {LIST("WRAP", {CAT("REFS", {REFE("a")})})}), // deeper groups are not looked into
        FORM("PTCH", {CAT("REFS", {REFE("a")}), CAT("REFS", {REFE("b")})}),
        FORM("PTCH", {CAT("REFS", {REFE("a"), LIST("EMBF", {})})}),
        FORM("PTCH", {CAT("REFS", {REFE("a"), Chunk("JUNK", {})})}),
        FORM("PTCH", {CAT("REFS", {REFE("a"), CAT("REFS", {})})}),
    };
    for (const TBytes& document : kDocuments)
    {
        CScriptedResolver resolver = StandardResolver();
        EXPECT_THROW(Find(document, "PTCH", resolver), NSQuorral::XFormatViolation);
    }
}

TEST(FindReferenceChunk, KeepsWhatWasFiledBeforeAFailureAndLetsTheResolversExceptionPass)
{
    // The bytes start with the first reference, without a group header, because
    // ParseReferencesChunk expects to stand inside the group already.
    NSFerrant::COwnedMemoryMedia media = MediaOf(Concat({REFE("a"), REFE("b"), LIST("EMBF", {}), REFE("a")}));
    CScriptedResolver resolver = StandardResolver();
    TReferenceList resolved, unresolvable, inOtherPackage;
    bool skipped = false;
    EXPECT_THROW(ParseReferencesChunk(media, resolver, resolved, unresolvable, inOtherPackage, skipped),
                 NSQuorral::XFormatViolation);
    // The lists are not rolled back. The first "a" and "b" stay filed, and the second "a" behind
    // the stray LIST is never reached, so a caller that catches the exception holds partial lists.
    EXPECT_EQ(NamesOf(resolved), (std::vector<std::string>{"a"}));
    EXPECT_EQ(NamesOf(unresolvable), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(skipped);

    NSFerrant::COwnedMemoryMedia failing = MediaOf(Concat({REFE("a"), REFE("boom")}));
    EXPECT_THROW(ParseReferencesChunk(failing, resolver, resolved, unresolvable, inOtherPackage, skipped),
                 std::runtime_error);
}

// Copies the document's top group through RewriteReferences, as the packing engine does.
TBytes Rewrite(const TBytes& document, const std::string& formType)
{
    NSFerrant::COwnedMemoryMedia source = MediaOf(document);
    NSFerrant::COwnedMemoryMedia destination(0);
    NSFerrant::CIFFFileReader reader(source);
    const NSFerrant::TFourCC type = FourCC(formType);
    reader.RequireFORM(type);
    {
        // The block ends the writer's life before the destination's bytes are taken below.
        NSFerrant::CIFFFileWriter writer(destination);
        writer.BeginFORM(type);
        // Hides the byte parameter of the same name inside this block. It is an empty pointer, as
        // only its address matters to the check after the rewrite.
        const CItemPtr document;
        // Its document pointer stays null when the source holds no reference to relocate, so the
        // check below accepts null too.
        CScriptedRelocator relocator;
        RewriteReferences(document, relocator, reader, writer);
        writer.EndLevel();
        // Every reference is relocated for the document being packed.
        EXPECT_TRUE(relocator.fDocument == nullptr || relocator.fDocument == &document);
    }
    reader.LeaveLevel();
    return NSTestSupport::BytesOf(destination);
}

TEST(RewriteReferences, RelocatesEveryReferenceAndCopiesEverythingElseByteForByte)
{
    // The "REFS" group inside the LIST comes out with "deep" unchanged: groups deeper down are
    // copied as they are, just as the walk does not look into them.
    const TBytes source = FORM("PTCH", {kDescription, CAT("REFS", {REFE("a"), kEmbedded, REFE("b")}),
                                        kDevices, LIST("INFO", {CAT("REFS", {REFE("deep")})})});
    const TBytes expected =
        FORM("PTCH", {kDescription, CAT("REFS", {RelocatedREFE("a"), kEmbedded, RelocatedREFE("b")}),
                      kDevices, LIST("INFO", {CAT("REFS", {REFE("deep")})})});
    EXPECT_EQ(Rewrite(source, "PTCH"), expected);
}

TEST(RewriteReferences, RewritesEveryReferenceGroupAndWritesEmptyOnesAsAHeader)
{
    // Unlike the walk, the rewrite takes several groups at the document level. The empty one
    // becomes a bare header whose size of 4 counts only the type code "REFS".
    const TBytes source = FORM("PTCH", {CAT("REFS", {REFE("a")}), CAT("REFS", {}), CAT("REFS", {REFE("b")})});
    const TBytes expected = FORM("PTCH", {CAT("REFS", {RelocatedREFE("a")}), Text("CAT "), U32(4),
                                          Text("REFS"), CAT("REFS", {RelocatedREFE("b")})});
    EXPECT_EQ(Rewrite(source, "PTCH"), expected);
    // A document without a reference group passes the rewrite unchanged, although the walk refuses
    // it.
    EXPECT_EQ(Rewrite(FORM("PTCH", {}), "PTCH"), FORM("PTCH", {}));
}

TEST(RewriteReferences, GivesOddChunksAZeroPadByte)
{
    TBytes odd = Chunk("ODD ", Text("abc"));
    // Three data bytes are followed by one pad byte, the last of the chunk. Making it nonzero
    // shows that the rewrite writes its own zero pad instead of copying the old one, the one place
    // where the copy may differ from the source.
    odd.back() = 0xEE;
    const TBytes source = FORM("PTCH", {odd, CAT("REFS", {})});
    const TBytes expected = FORM("PTCH", {Chunk("ODD ", Text("abc")), CAT("REFS", {})});
    EXPECT_EQ(Rewrite(source, "PTCH"), expected);
}

// A "REMB" group comes out holding its first reference group, rewritten, alone: the chunks beside
// it (the device list, anything else, a second reference group) are left out, wherever they stand.
TEST(RewriteReferences, ARembGroupHoldsItsRewrittenReferenceGroupAlone)
{
    const TBytes extra = Chunk("XTRA", Text("odd"));
    const TBytes expected = FORM(
        "K42S", {Chunk("HEAD", Text("h")), FORM("REMB", {CAT("REFS", {RelocatedREFE("a"), kEmbedded})})});
    // The device list stands before the group, other chunks follow it, or it is alone already. All
    // three must give the same bytes, and the embedded group inside "REFS" must survive.
    const TBytes kRembGroups[] = {
        FORM("REMB", {kDevices, CAT("REFS", {REFE("a"), kEmbedded}), extra}),
        FORM("REMB", {CAT("REFS", {REFE("a"), kEmbedded}), CAT("REFS", {REFE("b")}), LIST("MISC", {extra})}),
        FORM("REMB", {CAT("REFS", {REFE("a"), kEmbedded})}),
    };
    for (const TBytes& remb : kRembGroups)
        EXPECT_EQ(Rewrite(FORM("K42S", {Chunk("HEAD", Text("h")), remb}), "K42S"), expected);

    // A "REMB" group must hold a reference group, while a document's top level need not in a
    // rewrite.
    EXPECT_THROW(Rewrite(FORM("K42S", {FORM("REMB", {kDevices})}), "K42S"), NSQuorral::XFormatViolation);
}

TEST(RewriteReferences, RefusesStrayChunksInAReferenceGroupAndLetsTheRelocatorsExceptionPass)
{
    // These are the strays that the walk refuses too. If the rewrite copied them instead, the two
    // passes would disagree on what a valid group is.
    EXPECT_THROW(Rewrite(FORM("PTCH", {CAT("REFS", {REFE("a"), LIST("EMBF", {})})}), "PTCH"),
                 NSQuorral::XFormatViolation);
    EXPECT_THROW(Rewrite(FORM("PTCH", {CAT("REFS", {Chunk("JUNK", Text("x"))})}), "PTCH"),
                 NSQuorral::XFormatViolation);
    EXPECT_THROW(Rewrite(FORM("PTCH", {CAT("REFS", {REFE("boom")})}), "PTCH"), std::runtime_error);
}

TEST(FindReferenceChunk, FilesTheReferencesOfEveryRembGroupTheRewriteRelocates)
{
    CScriptedResolver resolver = StandardResolver();
    // "c" stands in a "REMB" directly below the document and is filed. "d" stands in one inside a
    // LIST and is not, though its answer of 3 would have put it in the third list.
    const TFound found =
        Find(FORM("PTCH", {CAT("REFS", {REFE("a")}), FORM("REMB", {kDevices, CAT("REFS", {REFE("c")})}),
                           LIST("WRAP", {FORM("REMB", {CAT("REFS", {REFE("d")})})})}),
             "PTCH", resolver);
    EXPECT_EQ(found.resolved, (std::vector<std::string>{"a"}));
    EXPECT_EQ(found.unresolvable, (std::vector<std::string>{"c"}));
    EXPECT_TRUE(found.inOtherPackage.empty()); // a "REMB" deeper down is copied, not rewritten

    const TBytes rembWithoutReferences = FORM("PTCH", {CAT("REFS", {REFE("a")}), FORM("REMB", {kDevices})});
    EXPECT_THROW(Find(rembWithoutReferences, "PTCH", resolver), NSQuorral::XFormatViolation);
    EXPECT_THROW(Rewrite(rembWithoutReferences, "PTCH"), NSQuorral::XFormatViolation);
}

TEST(FindReferenceChunk, RefusesAReferenceThatRelocationRefuses)
{
    TReferenceFields untyped;
    // The name "a" has the answer 0 and would resolve, so the refusal can only come from the
    // sample type. It has to happen in the walk, or the document would pass there and fail later
    // in the relocator.
    untyped.fSampleType = 0;
    untyped.fTrueName = "a";
    const TBytes kDocuments[] = {
        FORM("PTCH", {CAT("REFS", {Chunk("REFE", ReferenceBodyOf(untyped))})}),
        FORM("PTCH", {CAT("REFS", {}), FORM("REMB", {CAT("REFS", {Chunk("REFE", ReferenceBodyOf(untyped))})})}),
    };
    for (const TBytes& document : kDocuments)
    {
        CScriptedResolver resolver = StandardResolver();
        EXPECT_THROW(Find(document, "PTCH", resolver), NSQuorral::XUnsupportedFormat);
    }
}

TEST(FindEveryReferenceGroup, FilesEveryGroupAtTheDocumentLevelAndTheFirstOfEachRembGroup)
{
    // "d" has the answer 3, so if the second group of the last "REMB" were walked, the list for
    // other packages would not be empty.
    const TBytes song = FORM("K42S", {CAT("REFS", {REFE("a")}), FORM("REMB", {CAT("REFS", {REFE("b")}), kDevices}),
                                      FORM("REMB", {CAT("REFS", {REFE("c")}), CAT("REFS", {REFE("d")})})});
    NSFerrant::COwnedMemoryMedia media = MediaOf(song);
    NSFerrant::CIFFFileReader reader(media);
    reader.RequireFORM(FourCC("K42S"));
    CScriptedResolver resolver = StandardResolver();
    TReferenceList resolved, unresolvable, inOtherPackage;
    bool skipped = false;
    FindEveryReferenceGroup(reader, resolver, resolved, unresolvable, inOtherPackage, skipped);
    EXPECT_EQ(NamesOf(resolved), (std::vector<std::string>{"a"}));
    EXPECT_EQ(NamesOf(unresolvable), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(inOtherPackage.empty()); // a second group of a "REMB" is left out by the rewrite
}

TEST(DamagedHostDocuments, AreWalkedAndRewrittenOrRefusedAndWhatVerifiesAlsoRewrites)
{
    const TBytes valid = FORM("PTCH", {kDescription, CAT("REFS", {REFE("a"), kEmbedded, REFE("b")}), kDevices,
                                       FORM("REMB", {CAT("REFS", {REFE("c")}), Chunk("XTRA", Text("odd"))})});
    // Lets the mutator aim at chunk sizes, where damage shifts group boundaries and misleads the
    // reader most.
    const std::vector<size_t> sizeFields =
        NSTestSupport::ChunkSizeFields(valid, NSTestSupport::EFieldOrder::kBigEndian);
    NSTestSupport::CByteMutator mutator(2502, NSTestSupport::EFieldOrder::kBigEndian, sizeFields);
    CScriptedResolver resolver({{"a", 0}, {"b", 1}, {"c", 2}});
    for (int variant = 0; variant < 600; ++variant)
    {
        const TBytes damaged = mutator.Mutate(valid);
        // Only the listed exceptions count as a refusal. The walk and the rewrite are given the
        // same list and the same damaged bytes.
        const bool verified =
            NSTestSupport::ReadsOrRefuses<NSQuorral::XFormatViolation, NSQuorral::XRead,
                                          NSQuorral::XUnsupportedFormat, NSQuorral::XVersionTooOld,
                                          NSQuorral::XVersionTooNew>([&] { Find(damaged, "PTCH", resolver); });
        const bool rewritten =
            NSTestSupport::ReadsOrRefuses<NSQuorral::XFormatViolation, NSQuorral::XRead,
                                          NSQuorral::XUnsupportedFormat, NSQuorral::XVersionTooOld,
                                          NSQuorral::XVersionTooNew>([&] { Rewrite(damaged, "PTCH"); });
        // The rule runs one way: what the walk accepts must also rewrite. The reverse may fail, as
        // a document without a reference group is refused by the walk and still copied by the
        // rewrite.
        EXPECT_TRUE(!verified || rewritten) << "variant " << variant;
    }
}
} // namespace
