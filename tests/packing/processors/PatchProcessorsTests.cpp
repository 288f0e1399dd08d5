/*
 * Runs hand-built patches through the patch processors and compares what they find and what they
 * write. Chunk patches are assembled from nested FORM, CAT and chunk helpers, Gramola patches as
 * an XML document. Verification sorts the sample references into resolved, unresolvable and
 * other-package lists and notes prohibited devices. Packing has to give back the same content with
 * its sample references relocated. The packing tests use a fixture because they need source files,
 * while verification works on bytes in memory.
 */
#include "packing/processors/GramolaPatchProcessor.h"
#include "packing/processors/PatchProcessors.h"

#include "base/ExceptionClasses.h"
#include "content/references/SampleReference.h"
#include "media/xml/XMLParser.h"
#include "media/xml/XMLWriter.h"
#include "tests/packing/ProcessorTestSupport.h"

namespace
{
using namespace NSPackingTests;
using namespace NSHostDocumentBytes;

// The first letter of a name settles how the tests expect it to be filed: a1 is resolved, s1 and
// u1 are unresolvable, and x1 lies in another package. The expected lists below count on these
// letters.
const TBytes kReferences = CAT("REFS", {REFE("a1"), REFE("s1"), REFE("u1"), REFE("x1")});
// An embedded sample, which is no reference. Both data lengths are odd, 7 and 3 bytes, so each
// chunk needs a pad byte.
const TBytes kEmbedded = FORM("EMBF", {Chunk("NAME", Text("pad.wav")), Chunk("DATA", Text("xyz"))});

using Findings = std::vector<std::string>;

class PatchProcessors : public CProcessorTest
{
};

TEST(PatchVerification, FilesTheReferencesAndNotesTheProhibitedDevicesOfDescriptionAndDeviceList)
{
    CPatchFileTypeProcessor carvel(2, kFourCC_PTCH);
    const TBytes patch =
        FORM("PTCH", {PatchDescription("Carvel Analog Synth"), kReferences,
                      CAT("DEVL", {FORM("DEVC", {DeviceDescription("My Device")}), Chunk("NOTE", Text("x")),
                                   FORM("DEVC", {DeviceDescription("Carvel Analog Synth")})})});
    // Names come out in file order: the patch's own description first, then the device list, where
    // the chunk between the two DEVC forms is passed over. Unused is prohibited but does not occur
    // in the patch, so it is not reported.
    const TFindings found = Verify(carvel, patch, {"Carvel Analog Synth", "My Device", "Unused"});
    EXPECT_EQ(found.resolved, Findings{"a1"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(found.unresolvable, (Findings{"s1", "u1"}));
    EXPECT_EQ(found.inOtherPackage, Findings{"x1"});
    EXPECT_TRUE(found.skipped);
    // A device used twice is noted twice.
    EXPECT_EQ(found.devices, (Findings{"Carvel Analog Synth", "My Device", "Carvel Analog Synth"}));
    EXPECT_TRUE(Verify(carvel, patch).devices.empty());
}

TEST(PatchVerification, RefusesPatchesWithoutTheirFormOrWithoutExactlyOneReferenceGroup)
{
    CPatchFileTypeProcessor carvel(2, kFourCC_PTCH);
    // Each row breaks one rule: no reference group, two groups, another form type, a CAT in place
    // of the FORM, no data at all.
    const TBytes kPatches[] = {
        FORM("PTCH", {PatchDescription("Carvel Analog Synth")}),
        FORM("PTCH", {kReferences, CAT("REFS", {})}),
        FORM("TPDP", {kReferences}),
        CAT("PTCH", {kReferences}),
        {},
    };
    for (const TBytes& patch : kPatches)
        EXPECT_THROW(Verify(carvel, patch), NSQuorral::XFormatViolation);
}

TEST(PatchVerification, LooksAtEveryReferenceGroupThePackerRewritesAndRefusesWhatItWouldRefuse)
{
    CPatchFileTypeProcessor carvel(2, kFourCC_PTCH);
    // The group nested in REMB is filed after the outer one, so u2 comes last.
    const TFindings found = Verify(carvel, FORM("PTCH", {kReferences, FORM("REMB", {CAT("REFS", {REFE("u2")})})}));
    EXPECT_EQ(found.unresolvable, (Findings{"s1", "u1", "u2"}));

    // The name begins like one that resolves, so the refusal has to come from the sample type of
    // 0. It has its own exception, whereas a nested form without a reference group is a format
    // violation.
    TReferenceFields untyped;
    untyped.fSampleType = 0;
    untyped.fTrueName = "a2";
    EXPECT_THROW(Verify(carvel, FORM("PTCH", {kReferences, FORM("REMB", {kEmbedded})})), NSQuorral::XFormatViolation);
    EXPECT_THROW(Verify(carvel, FORM("PTCH", {CAT("REFS", {Chunk("REFE", ReferenceBodyOf(untyped))})})),
                 NSQuorral::XUnsupportedFormat);
}

TEST(PatchVerification, ADamagedDeviceListEndsOnlyTheDeviceScan)
{
    CPatchFileTypeProcessor carvel(2, kFourCC_PTCH);
    const TBytes broken = Chunk("DESC", {0x00}); // no version mark
    // The broken entry stands between two good ones. The scan keeps what it found before the
    // damage and stops there, so Other is missed although it is prohibited, and the references are
    // still filed.
    const TBytes patch =
        FORM("PTCH", {kReferences,
                      CAT("DEVL", {FORM("DEVC", {DeviceDescription("My Device")}), FORM("DEVC", {broken}),
                                   FORM("DEVC", {DeviceDescription("Other")})})});
    const TFindings found = Verify(carvel, patch, {"My Device", "Other"});
    EXPECT_EQ(found.devices, Findings{"My Device"});
    EXPECT_EQ(found.resolved, Findings{"a1"});
    // The patch's own description is no part of the scan: its failure fails the patch.
    EXPECT_THROW(Verify(carvel, FORM("PTCH", {broken, kReferences})), NSQuorral::XFormatViolation);
}

TEST(PatchVerification, ADrumChannelPatchWithoutDescriptionUsesTheDrumDeviceComparedExactly)
{
    // The drum name is a fallback for TPDP patches without a description: once a description names
    // Kit, that name alone is used. The comparison heeds case, and the type 2 processor has no
    // such fallback.
    CPatchFileTypeProcessor drums(30, kFourCC_TPDP);
    CPatchFileTypeProcessor carvel(2, kFourCC_PTCH);
    EXPECT_EQ(Verify(drums, FORM("TPDP", {kReferences}), {"Brakka Drum Studio"}).devices,
              Findings{"Brakka Drum Studio"});
    EXPECT_TRUE(Verify(drums, FORM("TPDP", {kReferences}), {"brakka drum studio"}).devices.empty());
    EXPECT_EQ(
        Verify(drums, FORM("TPDP", {PatchDescription("Kit"), kReferences}), {"Brakka Drum Studio", "Kit"})
            .devices,
        Findings{"Kit"});
    EXPECT_TRUE(Verify(carvel, FORM("PTCH", {kReferences}), {"Brakka Drum Studio"}).devices.empty());
}

TEST(PatchVerification, ALumenPresetNeedsItsPresetChunk)
{
    // The reference group and the LMNP chunk must both be present inside a PTCH form. Naming the
    // form itself LMNP does not help, as the second refusal shows.
    CLMNPatchFileTypeVerifier lumen;
    EXPECT_EQ(Verify(lumen, FORM("PTCH", {kReferences, Chunk("LMNP", Text("p"))})).resolved, Findings{"a1"});
    EXPECT_THROW(Verify(lumen, FORM("PTCH", {kReferences})), NSQuorral::XFormatViolation);
    EXPECT_THROW(Verify(lumen, FORM("LMNP", {kReferences, Chunk("LMNP", Text("p"))})),
                 NSQuorral::XFormatViolation);
    EXPECT_THROW(Verify(lumen, FORM("PTCH", {Chunk("LMNP", Text("p"))})), NSQuorral::XFormatViolation);
}

TEST_F(PatchProcessors, PackingKeepsEveryChunkButTheRelocatedReferencesAndSizesTheForm)
{
    const TBytes devices = CAT("DEVL", {FORM("DEVC", {DeviceDescription("My Device")})});
    const TBytes extra = LIST("XTRA", {Chunk("DATA", Text("odd"))});
    // The chunks with 3 data bytes check that padding survives. The embedded sample sits between
    // two references to check that rewriting them leaves their neighbour and the order alone.
    const TBytes source = FORM("TPDP", {PatchDescription("Kit"), Chunk("ODD1", Text("abc")),
                                        CAT("REFS", {REFE("a1"), kEmbedded, REFE("u1")}), devices, extra});
    // Comparing whole files also covers the length fields of the outer form and of the reference
    // group.
    const TBytes expected =
        FORM("TPDP", {PatchDescription("Kit"), Chunk("ODD1", Text("abc")),
                      CAT("REFS", {RelocatedREFE("a1"), kEmbedded, RelocatedREFE("u1")}), devices, extra});
    CPatchFileTypeProcessor drums(30, kFourCC_TPDP);
    EXPECT_EQ(Pack(drums, SourceFile("kit.brkd", source), 100), expected);

    // The form type is checked when packing too, so the PTCH processor refuses this TPDP patch.
    CPatchFileTypeProcessor carvel(2, kFourCC_PTCH);
    EXPECT_THROW(Pack(carvel, SourceFile("wrong.crv", source)), NSQuorral::XFormatViolation);
}

// A Gramola patch: its root with the device identifier, then its sample references.
std::string GramolaPatch(const std::string& version, const std::vector<std::string>& references,
                         const std::string& padding = "")
{
    auto root = std::make_shared<NSFerrant::CXMLElement>(U("GramolaPatch"), U(""));
    root->fAttributes.push_back(std::make_shared<NSFerrant::CXMLAttribute>(U("version"), U(version)));
    root->fAttributes.push_back(
        std::make_shared<NSFerrant::CXMLAttribute>(U("deviceProductID"), U("Gramola Keys")));
    auto samples = std::make_shared<NSFerrant::CXMLElement>(U("Samples"), U(""));
    for (const std::string& name : references)
    {
        // The binary reference body is read into a chunk and written out as XML, so these patches
        // name the same samples as the chunk-based ones.
        NSFerrant::COwnedMemoryMedia body = NSTestSupport::MediaOf(ReferenceBody(name));
        samples->fChildren.push_back(CSF10ReferenceChunk(body).WriteXML());
    }
    // This child is no reference; the packing test looks for it to see that other elements
    // survive.
    samples->fChildren.push_back(std::make_shared<NSFerrant::CXMLElement>(U("Note"), U("kept")));
    root->fChildren.push_back(samples);
    std::string text = NSFerrant::WriteXMLDocument({root});
    // The padding goes right after the line break that ends the XML declaration, so it shifts the
    // root element and its attributes by its own length.
    return text.insert(text.find('\n') + 1, padding);
}

TBytes BytesOfText(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

TEST(GramolaPatchVerification, FindsTheDeviceInTheFirst1024BytesOnly)
{
    CGramolaDevicePatchProcessor gramola(39);
    const std::vector<std::string> prohibited{"Gramola Keys"};
    EXPECT_EQ(Verify(gramola, BytesOfText(GramolaPatch("1.0.0", {})), prohibited).devices,
              Findings{"Gramola Keys"});
    // The identifier's word starts beyond byte 1,024, or its closing quote lies beyond it.
    const std::string comment = "<!--" + std::string(1100, '-').replace(0, 1, " ") + " -->\r\n";
    // The comment is 4 + 1100 + 6 = 1110 bytes long, which pushes the whole root element past the
    // limit.
    EXPECT_TRUE(Verify(gramola, BytesOfText(GramolaPatch("1.0.0", {}, comment)), prohibited).devices.empty());
    const std::string head = GramolaPatch("1.0.0", {});
    const size_t quote = head.find("Gramola Keys");
    // Places the value across the limit. The comment has 4 + (1014 - quote) + 3 = 1021 - quote
    // bytes, which moves the value from quote to 1021; its 12 characters then put the closing
    // quote at 1033.
    const std::string straddling = "<!--" + std::string(1024 - quote - 10, 'x') + "-->";
    const std::string shifted = GramolaPatch("1.0.0", {}, straddling);
    // These two guard the arithmetic: the word must start inside the limit and the value must end
    // outside it, or the test would merely repeat the case above.
    ASSERT_LT(shifted.find("deviceProductID"), 1024u);
    ASSERT_GT(shifted.find("Gramola Keys") + 12, 1024u);
    EXPECT_TRUE(Verify(gramola, BytesOfText(shifted), prohibited).devices.empty());
    // The value ends at the first closing quote, so b is ignored, and its bytes are read as UTF-8.
    // A value without a closing quote gives an empty result.
    EXPECT_EQ(NSVantlePacking::FindGramolaDeviceId("x deviceProductID=\"A\xC3\xA9\" \"b\""), U("A\xC3\xA9"));
    EXPECT_TRUE(NSVantlePacking::FindGramolaDeviceId("deviceProductID=\"open").empty());
}

TEST(GramolaPatchVerification, ReportsItsSampleReferencesAndRefusesEmptyAndNewerPatches)
{
    CGramolaDevicePatchProcessor gramola(39);
    const TFindings found = Verify(gramola, BytesOfText(GramolaPatch("2.0.0", {"a1", "u1", "s1", "x1"})));
    EXPECT_EQ(found.resolved, Findings{"a1"});
    EXPECT_EQ(found.unresolvable, (Findings{"u1", "s1"}));
    EXPECT_EQ(found.inOtherPackage, Findings{"x1"});
    EXPECT_TRUE(found.skipped);
    try
    {
        // Caught by hand because the message is checked as well; ADD_FAILURE reports the case
        // where no exception arrives.
        Verify(gramola, {});
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const NSQuorral::XFormatViolation& e)
    {
        EXPECT_STREQ(e.what(), "missing device identifier in Gramola patch");
    }
    // Version 2.0.0 passed above, whereas 3.0.0 is too new and has its own exception.
    EXPECT_THROW(Verify(gramola, BytesOfText(GramolaPatch("3.0.0", {"a1"}))), NSQuorral::XVersionTooNew);
    // An identifier is present here, but that is not enough: the sample references need a readable
    // document.
    EXPECT_THROW(Verify(gramola, BytesOfText("deviceProductID=\"x\" but no XML")),
                 NSQuorral::XFormatViolation);
}

TEST_F(PatchProcessors, PackingAGramolaPatchRelocatesItsReferencesInAFreshDocument)
{
    CGramolaDevicePatchProcessor gramola(39);
    const TBytes packed =
        Pack(gramola, SourceFile("keys.gmpatch", BytesOfText(GramolaPatch("1.0.0", {"a1", "u1"}))), 7);
    const std::string text(packed.begin(), packed.end());
    // rfind with position 0 tests for a prefix without searching the rest of the text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\r\n", 0), 0u);
    const NSFerrant::TXMLElementList elements =
        NSFerrant::ParseXMLDocument(text.data(), text.data() + text.size());
    ASSERT_EQ(elements.size(), 1u);
    const auto& samples = elements[0]->fChildren.at(0)->fChildren;
    // Two references and the note. The lines below index this list, so the count must hold before
    // the test goes on.
    ASSERT_EQ(samples.size(), 3u);
    // Packed is the name the relocated references carry, in place of their own names a1 and u1.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(UTF8Of(CSF10ReferenceChunk(samples[i]).fVantleName.GetText()), "Packed");
    EXPECT_EQ(UTF8Of(samples[2]->fText), "kept");
    EXPECT_THROW(Pack(gramola, SourceFile("new.gmpatch", BytesOfText(GramolaPatch("3.0.0", {})))),
                 NSQuorral::XVersionTooNew);
}
} // namespace
