/*
 * Builds songs in three shapes, checks what verification files for them, and compares the packed
 * result with a rewritten song built by hand. The shapes are a plain song, a published song with a
 * raw or deflated song in its BODY chunk, and a K42 container that holds the song in stream 1.
 * ExpectSongFindings serves all three, because their main samples carry the same references and
 * device. Demo songs go through the registry and the phase functions, since verification merely
 * reads them while packing rewrites them.
 */
#include "packing/processors/K42SongProcessors.h"
#include "packing/processors/SongProcessors.h"

#include "base/ExceptionClasses.h"
#include "content/references/HostDocumentChunks.h"
#include "media/IFFFileReader.h"
#include "media/MediaCompression.h"
#include "packing/phases/VerifyAndPackPhases.h"
#include "packing/processors/PackFile.h"
#include "packing/processors/ProcessorRegistry.h"
#include "tests/packing/ProcessorTestSupport.h"

#include <filesystem>
#include <map>

namespace
{
using namespace NSPackingTests;
using namespace NSHostDocumentBytes;
using Findings = std::vector<std::string>;

TBytes DeviceList(const std::string& device)
{
    // One list with one device, so a song built with it can yield the given name once.
    return CAT("DEVL", {FORM("DEVC", {Chunk("DESC", Concat({Version(1, 2, 0), Name(device), U8(3), Name("Bass"), U8(1),
                                                          U32(1), U32(2)}))})});
}

// A host song, and the same song as its packer writes it.
const TBytes kSong = CAT("TS10", {Chunk("HEAD", Text("odd")), CAT("REFS", {REFE("a1"), REFE("u1"), REFE("x1")}),
                                  DeviceList("My Device")});

TBytes PackedSong()
{
    // Differs from kSong in the REFE chunks alone: the order, the HEAD chunk with its 3 data bytes
    // and the device list must survive packing.
    return CAT("TS10", {Chunk("HEAD", Text("odd")),
                        CAT("REFS", {RelocatedREFE("a1"), RelocatedREFE("u1"), RelocatedREFE("x1")}),
                        DeviceList("My Device")});
}

TBytes Deflated(const TBytes& bytes)
{
    NSFerrant::COwnedMemoryMedia source = NSTestSupport::MediaOf(bytes);
    NSFerrant::COwnedMemoryMedia compressed(0);
    // Level 9 has to match the packer's level, because a test compares the deflated bytes
    // directly.
    NSFerrant::CompressMedia(source, compressed, 9);
    return NSTestSupport::BytesOf(compressed);
}

TBytes Inflated(const TBytes& bytes)
{
    NSFerrant::COwnedMemoryMedia source = NSTestSupport::MediaOf(bytes);
    NSFerrant::COwnedMemoryMedia inflated(0);
    NSFerrant::DecompressMedia(source, inflated, 1 << 20);
    return NSTestSupport::BytesOf(inflated);
}

void ExpectSongFindings(const TFindings& found)
{
    // Expects a song with a1, u1 and x1, verified with My Device on the prohibited list; without
    // that name no device would be filed and the last check would fail.
    EXPECT_EQ(found.resolved, Findings{"a1"});
    EXPECT_EQ(found.unresolvable, Findings{"u1"});
    EXPECT_EQ(found.inOtherPackage, Findings{"x1"});
    EXPECT_EQ(found.devices, Findings{"My Device"});
}

class SongProcessors : public CProcessorTest
{
};

TEST_F(SongProcessors, PlainSongsAreVerifiedAndPackedWithTheirReferencesRelocated)
{
    CTNSFileTypeProcessor tns;
    ExpectSongFindings(Verify(tns, kSong, {"My Device"}));
    EXPECT_EQ(Pack(tns, SourceFile("song.tns", kSong), 3), PackedSong());
    // The type is right but the group is a FORM, while a plain song has to be a CAT. Verification
    // and packing both refuse it.
    const TBytes notASong = FORM("TS10", {CAT("REFS", {})});
    EXPECT_THROW(Verify(tns, notASong), NSQuorral::XFormatViolation);
    EXPECT_THROW(Pack(tns, SourceFile("other.tns", notASong)), NSQuorral::XFormatViolation);
}

TEST_F(SongProcessors, PublishedSongsKeepTheirOtherChunksAndTheirBodysCompression)
{
    CPublishedSongFileTypeProcessor published;
    const TBytes odd = Chunk("INFO", Text("pad")); // odd size: a pad byte follows
    const TBytes group = FORM("ARTW", {Chunk("DATA", Text("xy"))});
    // The form type tells how the body is stored: TNPS holds it raw, TPS2 deflated. The chunks on
    // either side of the body check that packing copies what comes before and after it.
    const TBytes raw = FORM("TNPS", {odd, Chunk("BODY", kSong), group});
    ExpectSongFindings(Verify(published, raw, {"My Device"}));
    EXPECT_EQ(Pack(published, SourceFile("raw.tps", raw), 5), FORM("TNPS", {odd, Chunk("BODY", PackedSong()), group}));

    const TBytes compressed = FORM("TPS2", {odd, Chunk("BODY", Deflated(kSong)), group});
    ExpectSongFindings(Verify(published, compressed, {"My Device"}));
    const TBytes packed = Pack(published, SourceFile("deflated.tps", compressed));
    // The packed body is the rewritten song deflated at level 9: the same bytes as ours.
    EXPECT_EQ(packed, FORM("TPS2", {odd, Chunk("BODY", Deflated(PackedSong())), group}));
    // Walks into the packed form with the IFF reader, first the form and then its BODY chunk.
    // Inflating the body checks the song itself and not just equal compressed bytes.
    NSFerrant::COwnedMemoryMedia packedMedia = NSTestSupport::MediaOf(packed);
    NSFerrant::CIFFFileReader reader(packedMedia);
    reader.RequireFORM(kFourCC_TPS2);
    reader.EnterBODYChunk();
    EXPECT_EQ(Inflated(NSTestSupport::BytesOf(reader.GetCurrentReader().GetMedia())), PackedSong());
}

TEST_F(SongProcessors, PublishedSongsWithoutBodyOrWithAnEmptyFormAreCopiedButNotVerified)
{
    CPublishedSongFileTypeProcessor published;
    const TBytes noBody = FORM("TNPS", {Chunk("INFO", Text("x"))});
    // Packing is more lenient than verification: with no body to rewrite, the file is copied as it
    // stands.
    EXPECT_THROW(Verify(published, noBody), NSQuorral::XFormatViolation);
    EXPECT_EQ(Pack(published, SourceFile("nobody.tps", noBody)), noBody);
    // Fewer than 8 data bytes: an empty form of the same type.
    const TBytes tiny = Concat({Text("FORM"), U32(8), Text("TPS2"), Text("abcd")});
    // The size of 8 covers the 4-byte type and 4 bytes of data, too few for a chunk header of 8
    // bytes, so the four letters are dropped.
    EXPECT_EQ(Pack(published, SourceFile("tiny.tps", tiny)), FORM("TPS2", {}));
    // The body is held to the rule for plain songs: a FORM inside BODY is refused even if its type
    // is TS10.
    EXPECT_THROW(Verify(published, FORM("TNPS", {Chunk("BODY", FORM("TS10", {}))})), NSQuorral::XFormatViolation);
    EXPECT_THROW(Verify(published, FORM("XXXX", {Chunk("BODY", kSong)})), NSQuorral::XFormatViolation);
    EXPECT_ANY_THROW(Verify(published, FORM("TPS2", {Chunk("BODY", kSong)}))); // not a zlib stream
}

// A K42 document: a container with the song in stream 1 and opaque streams 2 and 7.
class K42Songs : public CProcessorTest
{
protected:
    // References and device list sit inside the REMB form, not at the top level as in a plain
    // song.
    const TBytes fSong = FORM("K42S", {Chunk("HEAD", Text("k42")), FORM("REMB", {CAT("REFS", {REFE("a1"), REFE("u1"),
                                                                                         REFE("x1")}),
                                                                          DeviceList("My Device")})});
    // Keyed by stream number. One stream is long and one short, and both must come back byte for
    // byte.
    const std::map<u32, TBytes> fOther = {{2, TBytes(300000, 0x5A)}, {7, NSTestSupport::Text("seven")}};

    TBytes MakeContainer(const TBytes& song) const
    {
        // The container is built at a scratch path but returned as bytes, so a test can store it
        // under whatever name and extension it needs.
        return MakeK42Container(Scratch().PathOf(u"container.bin"), song, fOther);
    }
};

// The rewritten containers are built in the temporary folder under ".dicta" names.
size_t CountTemporaryContainers()
{
    size_t count = 0;
    // Counts whatever is there, leftovers of earlier runs included, so the test compares the
    // number before and after instead of expecting 0.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        count += entry.path().extension() == ".dicta" ? 1 : 0;
    return count;
}

TEST_F(K42Songs, AreVerifiedFromStreamOneAndPackedWithTheOtherStreamsCopied)
{
    const size_t containersBefore = CountTemporaryContainers();
    for (const u32 packedType : {34u, 35u}) // a song and a demo song
    {
        CK42SongFileTypeProcessor processor(packedType);
        const TBytes container = MakeContainer(fSong);
        // Verification reads the device list inside REMB, so My Device is reported although the
        // packed song no longer holds that list.
        ExpectSongFindings(Verify(processor, container, {"My Device"}));
        const TBytes packed = Pack(processor, SourceFile("song.tessaro", container), 11);
        // Starts from streams 2 and 7; the rewritten song is added as stream 1.
        std::map<u32, TBytes> expected = fOther;
        // The "REMB" group holds its references alone: the device list is left out.
        expected[1] = FORM(
            "K42S",
            {Chunk("HEAD", Text("k42")),
             FORM("REMB", {CAT("REFS", {RelocatedREFE("a1"), RelocatedREFE("u1"), RelocatedREFE("x1")})})});
        EXPECT_EQ(StreamsOf(packed), expected);
    }
    // By now the containers built while packing must be gone from the temporary folder, for both
    // packed types.
    EXPECT_EQ(CountTemporaryContainers(), containersBefore);
}

TEST_F(K42Songs, VerificationFilesTheReferencesOfEveryGroupThePackerRewrites)
{
    CK42SongFileTypeProcessor processor(34);
    // One group at the top level and two nested ones. The unresolvable names keep document order,
    // u2 before u3.
    const TFindings found = Verify(
        processor, MakeContainer(FORM("K42S", {CAT("REFS", {REFE("u2")}), FORM("REMB", {CAT("REFS", {REFE("a1")})}),
                                               FORM("REMB", {CAT("REFS", {REFE("u3")})})})));
    EXPECT_EQ(found.resolved, (std::vector<std::string>{"a1"}));
    EXPECT_EQ(found.unresolvable, (std::vector<std::string>{"u2", "u3"}));
}

TEST_F(K42Songs, RefuseDocumentsWithoutTheirSongForms)
{
    CK42SongFileTypeProcessor processor(34);
    // A reference group at the top level does not make up for a missing REMB form.
    EXPECT_THROW(Verify(processor, MakeContainer(FORM("K42S", {CAT("REFS", {})}))), NSQuorral::XFormatViolation);
    // One good REMB form is not enough: the second one has no reference group.
    EXPECT_THROW(Verify(processor, MakeContainer(FORM("K42S", {FORM("REMB", {CAT("REFS", {})}), FORM("REMB", {})}))),
                 NSQuorral::XFormatViolation);
    EXPECT_THROW(Verify(processor, MakeContainer(FORM("K42X", {}))), NSQuorral::XFormatViolation);
    EXPECT_ANY_THROW(Verify(processor, NSTestSupport::Text("not a container at all")));
    EXPECT_ANY_THROW(Pack(processor, SourceFile("bad.tsndemo", NSTestSupport::Text("not a container at all"))));
    // Packing checks the form type itself and does not rely on an earlier verification.
    EXPECT_THROW(Pack(processor, SourceFile("noform.tessaro", MakeContainer(FORM("K42X", {})))),
                 NSQuorral::XFormatViolation);
}
// A demo song through the steps of phases 3 and 4 with the processors the registry gives its
// type: verified by reading it only, so it files nothing; packed with its references relocated.
class K42DemoSongs : public K42Songs
{
protected:
    // Answers how many references and prohibited devices the verification filed.
    size_t VerifyAsPhaseThree(const CItemPtr& song) const
    {
        CNamedResolver resolver;
        TReferenceList resolved, unresolvable, inOtherPackage;
        TDeviceNameList used;
        bool skipped = false;
        // The verifier comes from the registry, so the item's extension decides whether the song
        // is analysed or just read.
        NSVantlePacking::VerifySourceFile(song, NSVantlePacking::FindVerifier(song), {U("My Device")}, resolver,
                                          resolved, unresolvable, inOtherPackage, used, skipped);
        // Everything is added up, the skipped flag as 1, so a result of 0 means that nothing was
        // filed in any of the lists.
        return resolved.size() + unresolvable.size() + inOtherPackage.size() + used.size() + (skipped ? 1 : 0);
    }
    TBytes PackAsPhaseFour(const CItemPtr& song, CPackedRelocator& relocator) const
    {
        NSFerrant::COwnedMemoryMedia destination(0);
        NSVantlePacking::PackFileToMedia(song, NSVantlePacking::FindPacker(song), relocator, destination);
        return NSTestSupport::BytesOf(destination);
    }
};

TEST_F(K42DemoSongs, AreOnlyReadWhenVerifiedAndHaveTheirReferencesRelocatedWhenPacked)
{
    const std::map<std::string, u32> kDemoTypes = {
        {".tsndemo", 35}, {".teidemo", 43}, {".teltdemo", 41}, {".dicdemo", 27}, {".teedemo", 32}};
    for (const auto& [extension, packedType] : kDemoTypes)
    {
        // As a song, this container gives three references and one device, so the 0 below shows
        // that a demo song is not analysed.
        const CItemPtr song = SourceFile("demo" + extension, MakeContainer(fSong));
        EXPECT_EQ(NSVantlePacking::FindPacker(song)->GetPackedType(), packedType) << extension;
        EXPECT_EQ(VerifyAsPhaseThree(song), 0u) << extension;
        // A fresh relocator for each extension keeps the count to one song: a1, u1 and x1 make 3.
        CPackedRelocator relocator;
        std::map<u32, TBytes> expected = fOther;
        expected[1] = FORM(
            "K42S",
            {Chunk("HEAD", Text("k42")),
             FORM("REMB", {CAT("REFS", {RelocatedREFE("a1"), RelocatedREFE("u1"), RelocatedREFE("x1")})})});
        EXPECT_EQ(StreamsOf(PackAsPhaseFour(song, relocator)), expected) << extension;
        EXPECT_EQ(relocator.fCount, 3) << extension;
    }
}

TEST_F(K42DemoSongs, PassVerificationThatASongWouldFailAndArePackedAsTheyAre)
{
    // No "REMB" form: a song is refused, a demo song passes phase 3 and is rewritten in phase 4.
    const TBytes withoutSongForm =
        MakeContainer(FORM("K42S", {Chunk("HEAD", Text("k42")), CAT("REFS", {REFE("u2")})}));
    // The same bytes are used under two extensions, so the different outcome comes from the
    // verifier registered for each.
    EXPECT_THROW(VerifyAsPhaseThree(SourceFile("song.tessaro", withoutSongForm)), NSQuorral::XFormatViolation);
    const CItemPtr demo = SourceFile("demo.tsndemo", withoutSongForm);
    EXPECT_EQ(VerifyAsPhaseThree(demo), 0u);
    CPackedRelocator relocator;
    std::map<u32, TBytes> expected = fOther;
    // The packer relocates a reference group at the top level too and does not ask for a REMB
    // form.
    expected[1] = FORM("K42S", {Chunk("HEAD", Text("k42")), CAT("REFS", {RelocatedREFE("u2")})});
    EXPECT_EQ(StreamsOf(PackAsPhaseFour(demo, relocator)), expected);

    // No container at all: read in phase 3, refused when it is packed.
    const CItemPtr broken = SourceFile("broken.teedemo", NSTestSupport::Text("not a container at all"));
    EXPECT_NO_THROW(VerifyAsPhaseThree(broken));
    EXPECT_ANY_THROW(PackAsPhaseFour(broken, relocator));
}
} // namespace
