/*
 * Checks that what WriteXMLDocument writes, ParseXMLDocument reads back as the same tree.
 * Typically a test builds a tree of elements and attributes, or parses a small document into one,
 * writes it, parses the result and compares the two trees node by node with ExpectEqualTrees. Some
 * tests also hold the written bytes against a fixed string, and others expect XFormatViolation for
 * text that cannot be converted or read. CTreeGenerator supplies the last test with random trees,
 * limited to forms that parsing leaves unchanged.
 */
#include "media/xml/XMLWriter.h"

#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "media/xml/XMLParser.h"
#include "tests/support/TextLiterals.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using NSFerrant::CXMLAttribute;
using NSFerrant::CXMLElement;
using NSFerrant::TXMLElementList;
using NSTextPackage::TUTF16String;

TUTF16String W(const std::string& utf8)
{
    return NSTextPackage::UTF8ToUTF16(utf8);
}

// Builds one childless element; callers fill fChildren afterwards. Attributes keep the order of
// the list, which the comparison by position depends on. They are C strings and end at their first
// zero byte, while text is a std::string and can carry one.
std::shared_ptr<CXMLElement>
Element(const std::string& name, const std::string& text = std::string(),
        std::initializer_list<std::pair<const char*, const char*>> attributes = {})
{
    auto element = std::make_shared<CXMLElement>(W(name), W(text));
    for (const auto& [key, value] : attributes)
        element->fAttributes.push_back(std::make_shared<CXMLAttribute>(W(key), W(value)));
    return element;
}

TXMLElementList Parse(const std::string& document)
{
    // The parser gets a begin and an end pointer, so a zero byte inside the document does not cut
    // it short; the U+0000 test needs this.
    return NSFerrant::ParseXMLDocument(document.data(), document.data() + document.size());
}

// Equal names, texts, attributes and children; line numbers are not compared.
void ExpectEqualTrees(const TXMLElementList& expected, const TXMLElementList& actual,
                      const std::string& path = "")
{
    // The sizes must agree before the loop indexes both lists. A failed ASSERT_EQ returns from
    // this call only; the caller, which may be an outer level of the recursion, carries on.
    ASSERT_EQ(expected.size(), actual.size()) << path;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const CXMLElement& e = *expected[i];
        const CXMLElement& a = *actual[i];
        // Locates a failure in the tree, for example /SampleReference/Package. It is built from
        // the expected names, so it stays usable when the actual name differs.
        const std::string here = path + "/" + NSTextPackage::ToUTF8(e.fName);
        EXPECT_EQ(NSTextPackage::ToUTF8(a.fName), NSTextPackage::ToUTF8(e.fName)) << here;
        EXPECT_EQ(NSTextPackage::ToUTF8(a.fText), NSTextPackage::ToUTF8(e.fText)) << here;
        ASSERT_EQ(a.fAttributes.size(), e.fAttributes.size()) << here;
        for (size_t k = 0; k < e.fAttributes.size(); ++k)
        {
            EXPECT_EQ(a.fAttributes[k]->fName, e.fAttributes[k]->fName) << here;
            EXPECT_EQ(NSTextPackage::ToUTF8(a.fAttributes[k]->fValue),
                      NSTextPackage::ToUTF8(e.fAttributes[k]->fValue))
                << here;
        }
        ExpectEqualTrees(e.fChildren, a.fChildren, here);
    }
}

TEST(XMLWriter, EmptyDocumentIsTheDeclarationLine)
{
    EXPECT_EQ(NSFerrant::WriteXMLDocument({}), "<?xml version=\"1.0\"?>\r\n");
}

TEST(XMLWriter, WritesTheFixedLayoutByteForByte)
{
    auto root = Element("SampleReference", "", {{"type", "sample"}});
    root->fChildren = {
        Element("Package", "", {{"name", "Drums"}}),
        Element("Note", "a < b"),
        Element("Code", "  x</y>", {{"xml::space", "preserve"}}),
        Element("Keep", "a\n", {{"xml::space", "preserve"}, {"q", "\"&'<>"}}),
        Element("Empty"),
    };
    root->fChildren[3]->fChildren = {Element("In"), Element("Out")};

    // Ordinary text gets an indented line of its own. Preserved text starts at column 0, and so
    // does the tag after it, </Code> or <In/>; indentation resumes with <Out/>. The \r\n after
    // preserved text belongs to the layout, so "a\n\r\n" reads back as "a\n". Each attribute has a
    // space before and after it, hence the two spaces before q.
    const std::string expected = "<?xml version=\"1.0\"?>\r\n"
                                 "<SampleReference type=\"sample\" >\r\n"
                                 "    <Package name=\"Drums\" />\r\n"
                                 "    <Note>\r\n"
                                 "        a &lt; b\r\n"
                                 "    </Note>\r\n"
                                 "    <Code xml::space=\"preserve\" >\r\n"
                                 "<![CDATA[  x</y>]]>\r\n"
                                 "</Code>\r\n"
                                 "    <Keep xml::space=\"preserve\"  q=\"&quot;&amp;&apos;&lt;&gt;\" >\r\n"
                                 "a\n\r\n"
                                 "<In/>\r\n"
                                 "        <Out/>\r\n"
                                 "    </Keep>\r\n"
                                 "    <Empty/>\r\n"
                                 "</SampleReference>\r\n";
    const TXMLElementList document{root};
    EXPECT_EQ(NSFerrant::WriteXMLDocument(document), expected);

    const TXMLElementList parsed = Parse(expected);
    ExpectEqualTrees(document, parsed);
    EXPECT_EQ(parsed[0]->fChildren[1]->fLineNumber, 4u);
    EXPECT_EQ(parsed[0]->fChildren[4]->fLineNumber, 16u);
}

TEST(XMLWriter, TextThatWouldEndACDATASectionEarlyIsEscaped)
{
    // In a CDATA section this text would be cut off after "x", and </y> would be read as a closing
    // tag. The text of Code in the layout test has </y> but no ]]>, and does go into a section.
    const TXMLElementList document{Element("a", "x]]></y>")};
    const std::string written = NSFerrant::WriteXMLDocument(document);
    EXPECT_EQ(written, "<?xml version=\"1.0\"?>\r\n<a>\r\n    x]]&gt;&lt;/y&gt;\r\n</a>\r\n");
    ExpectEqualTrees(document, Parse(written));
}

// Every round of reading and writing gives the same text back, at any depth.
TEST(XMLWriter, PreservedTextSurvivesRepeatedRoundTrips)
{
    // Blanks at both ends, a tab and a line break: trimming or folding at this depth would change
    // the text.
    auto inner = Element("Path", "  two\tspaces \r\n", {{"xml::space", "preserve"}});
    auto middle = Element("Middle");
    middle->fChildren = {inner};
    auto outer = Element("Outer");
    outer->fChildren = {middle};
    TXMLElementList document{outer};

    const std::string first = NSFerrant::WriteXMLDocument(document);
    for (int round = 0; round < 3; ++round)
    {
        const TXMLElementList parsed = Parse(NSFerrant::WriteXMLDocument(document));
        ExpectEqualTrees(TXMLElementList{outer}, parsed);
        EXPECT_EQ(NSFerrant::WriteXMLDocument(parsed), first);
        // The next round starts from this round's result, so a blank gained or lost on each pass
        // would add up and show against first and outer, which stay fixed.
        document = parsed;
    }
}

TEST(XMLWriter, InvalidUTF16FailsInTheTextConversion)
{
    // 0xDC00 is a low surrogate with no high surrogate before it, so the text has no valid UTF-8
    // form. The exception must come from writing; nothing is parsed here.
    const TXMLElementList document{std::make_shared<CXMLElement>(W("a"), MakeUnits({'x', 0xDC00}))};
    EXPECT_THROW(NSFerrant::WriteXMLDocument(document), NSQuorral::XFormatViolation);
}

TEST(XMLWriter, NamesMadeByReferencesReadBackEqual)
{
    // Each document's one element is named "aAb", with the attribute "x\u00E9y" where there is one.
    const char* const documents[] = {
        "<a&#x41;b/>",
        "<a&#65;b></aAb>",
        "<aAb x&#xE9;y='1'/>",
        "<&#x61;Ab x\xC3\xA9&#x79;=\"1\"/>",
    };
    for (const char* body : documents)
    {
        SCOPED_TRACE(body);
        const TXMLElementList parsed = Parse(std::string("<?xml version=\"1.0\"?>") + body + "\r\n");
        ASSERT_EQ(parsed.size(), 1u);
        EXPECT_EQ(NSTextPackage::ToUTF8(parsed[0]->fName), "aAb");
        // Runs zero times for the two documents without attributes.
        for (const auto& attribute : parsed[0]->fAttributes)
            EXPECT_EQ(NSTextPackage::ToUTF8(attribute->fName), "x\xC3\xA9y");
        ExpectEqualTrees(parsed, Parse(NSFerrant::WriteXMLDocument(parsed)));
    }
    // Names of characters no markup needs, made by references, are written as they are.
    const TXMLElementList control = Parse("<?xml?><a&#x85;b&#1; c&#x7F;d&#x1A;='1'/>\r\n");
    // The element's name holds U+0085 and U+0001, its attribute's name U+007F and U+001A.
    ASSERT_EQ(control.size(), 1u);
    ExpectEqualTrees(control, Parse(NSFerrant::WriteXMLDocument(control)));
}

// What the packer writes its check reads: a package's name from an information file, or a file's
// name, may hold any control character but U+0000, and U+FFFE or U+FFFF; written into a name, an
// attribute value and a text they read back as they were. U+0000 alone is written as it is and
// refused.
TEST(XMLWriter, ControlCharactersAndNonCharactersReadBackAsWritten)
{
    // Tab, line feed and carriage return are left out because the parser folds them in ordinary
    // text. That leaves 28 control characters, 30 units with the two noncharacters.
    std::vector<u16> units = {0xFFFE, 0xFFFF};
    for (u16 unit = 1; unit < 0x20; ++unit)
        if (unit != '\t' && unit != '\n' && unit != '\r')
            units.push_back(unit);
    for (const u16 unit : units)
    {
        SCOPED_TRACE(unit);
        // Here the unit stands between two letters; as the text of child c it stands alone, so
        // trimming at the ends of a text would show as well.
        const TUTF16String odd = W("x") + TUTF16String(1, unit) + W("y");
        auto element = std::make_shared<CXMLElement>(W("a") + odd, odd);
        element->fAttributes.push_back(std::make_shared<CXMLAttribute>(W("b") + odd, odd));
        element->fChildren.push_back(std::make_shared<CXMLElement>(W("c"), TUTF16String(1, unit)));
        const TXMLElementList written = {element};
        ExpectEqualTrees(written, Parse(NSFerrant::WriteXMLDocument(written)));
    }
    // The explicit length keeps the zero; without it the string would end after "x".
    const TXMLElementList zero = {Element("a", std::string("x\0y", 3))};
    EXPECT_THROW(Parse(NSFerrant::WriteXMLDocument(zero)), NSQuorral::XFormatViolation);
}

// Random trees in the form the parser gives back: element and attribute names of the dialect,
// attribute values and preserved texts of any characters, other texts without tabs and line
// breaks and without spaces at their ends (the parser folds and trims those).
class CTreeGenerator
{
public:
    // The seed fixes the sequence of draws, and each MakeList call continues it, so a later tree
    // depends on the calls before it.
    explicit CTreeGenerator(u32 seed) : fRandom(seed) {}

    TXMLElementList MakeList(int depth)
    {
        TXMLElementList list;
        // One to three elements at the top, none to three at depths 1 to 3, and none at depth 4,
        // where Below(1) is 0. That ends the recursion, so a tree has at most four levels.
        const int count = depth == 0 ? 1 + Below(3) : Below(depth < 4 ? 4 : 1);
        for (int i = 0; i < count; ++i)
            list.push_back(MakeElement(depth));
        return list;
    }

private:
    std::shared_ptr<CXMLElement> MakeElement(int depth)
    {
        static const char* const kNames[] = {
            "a", "Sample", "x:y", "n-1", "_u.v", "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "!x", "a?b"};
        // Pieces of texts; the blanks come last, so that a count that leaves them out picks none.
        // clang-format off
        static const char* const kPieces[] = {
            "a", "Z", "0", " ", "  ", "\"", "&", "'", "<", ">", "</", "/>", "]]>", "<![CDATA[", "&amp;",
            "&#10;", ";", "\xC3\xA9", "\xF0\x9F\x98\x80",
            "\t", "\r", "\n", "\r\n"};
        // clang-format on
        const size_t kBlankPieces = 4;

        auto element = std::make_shared<CXMLElement>(W(kNames[Below(std::size(kNames))]), TUTF16String());
        const bool preserve = Below(3) == 0;
        const int attributeCount = Below(4);
        // xml::space may come before, between or after the other attributes, so the loop runs one
        // step more than attributeCount. With two attributes and preserveAt 2, steps 0 and 1 add
        // the ordinary ones and step 2 adds only xml::space.
        const int preserveAt = Below(attributeCount + 1);
        for (int i = 0; i <= attributeCount; ++i)
        {
            if (preserve && i == preserveAt)
                element->fAttributes.push_back(
                    std::make_shared<CXMLAttribute>(W("xml::space"), W("preserve")));
            // Names are drawn independently, so an element may repeat one; both must then come
            // back in order.
            if (i < attributeCount)
                element->fAttributes.push_back(std::make_shared<CXMLAttribute>(
                    W(kNames[Below(std::size(kNames))]), W(Text(kPieces, std::size(kPieces)))));
        }

        // Preserved text draws from all 23 pieces, other text from the first 19, which still
        // include spaces.
        std::string text =
            preserve ? Text(kPieces, std::size(kPieces)) : Text(kPieces, std::size(kPieces) - kBlankPieces);
        if (!preserve)
        {
            // Trims spaces at the ends and keeps those inside: " a Z " has first 1 and last 3,
            // which gives the three characters "a Z". Text of spaces alone becomes empty.
            const size_t first = text.find_first_not_of(' ');
            text =
                first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
        }
        element->fText = W(text);
        if (depth < 4)
            element->fChildren = MakeList(depth + 1);
        return element;
    }

    std::string Text(const char* const* pieces, size_t count)
    {
        std::string text;
        // Joins none to five pieces. Neighbours can form new markup, as "</", "a" and ">" make a
        // closing tag.
        for (int n = Below(6); n > 0; --n)
            text += pieces[Below(int(count))];
        return text;
    }

    // The result is 0 to bound - 1; bound must not be 0, which is why callers add 1 to a count
    // that may be zero.
    int Below(size_t bound) { return int(fRandom() % bound); }

    std::mt19937 fRandom;
};

TEST(XMLWriter, GeneratedTreesReadBackEqual)
{
    CTreeGenerator generator(0x5EED);
    for (int round = 0; round < 300; ++round)
    {
        const TXMLElementList document = generator.MakeList(0);
        const std::string written = NSFerrant::WriteXMLDocument(document);
        SCOPED_TRACE(written);
        const TXMLElementList parsed = Parse(written);
        ExpectEqualTrees(document, parsed);
        EXPECT_EQ(NSFerrant::WriteXMLDocument(parsed), written);
        // Stops at the first failing tree, so that later rounds do not bury its trace.
        if (HasFailure())
            break;
    }
}
} // namespace
