/*
 * Runs small documents through ParseXMLDocument and checks the elements, texts, attributes and
 * line numbers it returns, or the cause, value and line it reports. Parse lets exceptions through,
 * while ParseFailure turns the parser's exception into a value that the failure table can be
 * compared with. Texts come back as UTF-16, and U8 converts them so that the expectations can be
 * written as plain byte strings. The last tests leave the tables behind: they bound the nesting
 * depth and feed in thousands of mutated documents.
 */
#include "media/xml/XMLParser.h"

#include "base/Quorral.h"
#include "base/TextConversions.h"
#include "tests/support/TextLiterals.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace
{
using NSFerrant::TXMLElementList;
using NSTextPackage::TUTF16String;

const std::string kDeclaration = "<?xml version=\"1.0\"?>";
// Built from a length and a character, because "\0" taken as a C string would be empty.
const std::string kZero(1, '\0');

// Passes begin and end pointers, so a zero byte inside the document reaches the parser instead of
// ending the input.
TXMLElementList Parse(const std::string& document)
{
    return NSFerrant::ParseXMLDocument(document.data(), document.data() + document.size());
}

std::string U8(const TUTF16String& text)
{
    return NSTextPackage::ToUTF8(text);
}

struct TXMLFailure
{
    // The one name from kCauses that the error carries, or empty if it carries none of them.
    std::string cause;
    std::string value;
    // Counted from 1, the line of the declaration.
    u32 line;
};

// The names ParseFailure looks for. A cause missing from this list would leave the reported cause
// empty and fail the comparison.
const char* const kCauses[] = {
    "xml_format_tag_error",  "expected_char_error", "unexpected_char_error", "unexpected_end_of_file_error",
    "unsupported_amp_error", "tag_mismatch_error",  "nesting_too_deep_error"};

// The parser's error for the document, read from the properties callers test; nothing when
// the document parses.
std::optional<TXMLFailure> ParseFailure(const std::string& document)
{
    try
    {
        Parse(document);
        return std::nullopt;
    }
    catch (const NSQuorral::XFormatViolation& error)
    {
        EXPECT_STREQ(error.what(), "");
        const NSQuorral::CExceptionBodyMixin body = NSQuorral::GetExceptionBody(error);
        // The text conversion throws the same exception type, but with the object type "unicode",
        // so this check tells the two sources apart.
        EXPECT_TRUE(NSQuorral::HasTargetObjectType(body, "xml_format"));
        const NSQuorral::TPropertyValue line = NSQuorral::GetProperty(body, "line_number");
        EXPECT_EQ(line.GetTag(), NSQuorral::kPropertyTag_Integer);
        TXMLFailure failure{"", "", u32(line.GetValue())};
        for (const char* cause : kCauses)
        {
            const NSQuorral::TPropertyValue value = NSQuorral::GetProperty(body, cause);
            // Many causes come with an empty text, so the tag decides whether a cause is present,
            // not the value.
            if (value.GetTag() == NSQuorral::kPropertyTag_Text)
            {
                EXPECT_EQ(failure.cause, "") << "two causes";
                failure.cause = cause;
                failure.value = value.GetText();
            }
        }
        return failure;
    }
}

struct FailureCase
{
    std::string document;
    const char* cause;
    // The name of the open element for a wrong end tag, the character found or wanted for a
    // character error, and empty for the other causes.
    std::string value;
    u32 line;
};

const FailureCase kFailureCases[] = {
    // Declaration.
    {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", "xml_format_tag_error", "", 1},
    {"<?xm", "unexpected_end_of_file_error", "", 1},
    {"<?xml", "unexpected_end_of_file_error", "", 1},
    {"<?xml version=\"1.0\"", "unexpected_end_of_file_error", "", 1},
    {"<?xml version='1.0'?><a/>", "xml_format_tag_error", "", 1},
    {"<?xml version=\"1.1\"?><a/>", "xml_format_tag_error", "", 1},
    {"<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>", "xml_format_tag_error", "", 1},
    {"<?xml\nversion=\"1.0\"?><a/>", "xml_format_tag_error", "", 2},
    {"<?xml version=\"1.0\"?x<a/>", "expected_char_error", ">", 1},
    {"<?xml version=\"1.0\"?", "unexpected_end_of_file_error", "", 1},
    // Tags.
    {kDeclaration + "</b>", "tag_mismatch_error", "", 1},
    {kDeclaration + "<a>text", "tag_mismatch_error", "a", 1},
    {kDeclaration + "<a>", "unexpected_end_of_file_error", "", 1},
    {kDeclaration + "<a><", "unexpected_end_of_file_error", "", 1},
    {kDeclaration + "<a></b>", "tag_mismatch_error", "a", 1},
    {kDeclaration + "<a></a >", "unexpected_char_error", " ", 1},
    {kDeclaration + "<a>\n <b>\n </c>\n</a>", "tag_mismatch_error", "b", 3},
    {kDeclaration + "<a b c='1'/>", "unexpected_char_error", " ", 1},
    {kDeclaration + "<a b\tc/>", "unexpected_char_error", "\t", 1},
    {kDeclaration + "<a x='1<2'/>", "unexpected_char_error", "<", 1},
    {kDeclaration + "<a x='1>2'/>", "unexpected_char_error", ">", 1},
    {kDeclaration + "<a x=1/>", "expected_char_error", "\"'", 1},
    {kDeclaration + "<a x=", "unexpected_end_of_file_error", "", 1},
    {kDeclaration + "<a =''/>", "unexpected_char_error", "=", 1},
    {kDeclaration + "<a/x>", "expected_char_error", ">", 1},
    {kDeclaration + "<a/", "unexpected_end_of_file_error", "", 1},
    {kDeclaration + "< />", "unexpected_char_error", "/", 1},
    {kDeclaration + "< >", "unexpected_char_error", ">", 1},
    {kDeclaration + "<x='1'>", "unexpected_char_error", ">", 1},
    {kDeclaration + "\n<a x='\n\n' y='<'/>", "unexpected_char_error", "<", 4},
    {kDeclaration + "<a><![CDATA[never closed", "tag_mismatch_error", "a", 1},
    // References.
    {kDeclaration + "<a>&#;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#xG1;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#abc;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#--;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#-65;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x110000;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#1114112;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#xFFFFFFFF;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#xD800;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#57343;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&foo;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&amx;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&apo;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&lt</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a x='&quo'/>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a&bogus;/>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&am", "unexpected_end_of_file_error", "", 1},
    {kDeclaration + "<a>&#12", "unexpected_end_of_file_error", "", 1},
    {kDeclaration + "<a>&amp;", "tag_mismatch_error", "a", 1},
    {kDeclaration + "<!DOCTYPE d [&bogus;]><a/>", "unsupported_amp_error", "", 1},
    // Names that hold a separator or markup, made by references or standing in the bytes, and
    // element names that would read back as a comment, a document type or an instruction.
    {kDeclaration + "<a&#x2F;b/>", "unexpected_char_error", "/", 1},
    {kDeclaration + "<a&#x20;b/>", "unexpected_char_error", " ", 1},
    {kDeclaration + "<a&#x3D;b/>", "unexpected_char_error", "=", 1},
    {kDeclaration + "<a&#x3E;b/>", "unexpected_char_error", ">", 1},
    {kDeclaration + "<a&gt;b></a&gt;b>", "unexpected_char_error", ">", 1},
    {kDeclaration + "<a&#x26;b/>", "unexpected_char_error", "&", 1},
    {kDeclaration + "<a&amp;b x='1'/>", "unexpected_char_error", "&", 1},
    {kDeclaration + "<a&lt;b/>", "unexpected_char_error", "<", 1},
    {kDeclaration + "<a&quot;b/>", "unexpected_char_error", "\"", 1},
    {kDeclaration + "<a&apos;b/>", "unexpected_char_error", "'", 1},
    {kDeclaration + "<a&#13;b/>", "unexpected_char_error", "\r", 1},
    {kDeclaration + "\n<a&#10;b/>", "unexpected_char_error", "\n", 2},
    {kDeclaration + "<a&#9;b/>", "unexpected_char_error", "\t", 1},
    {kDeclaration + "<a\"b/>", "unexpected_char_error", "\"", 1},
    {kDeclaration + "<a<b/>", "unexpected_char_error", "<", 1},
    {kDeclaration + "<a x&#x2F;y='1'/>", "unexpected_char_error", "/", 1},
    {kDeclaration + "<a x&#61;y='1'/>", "unexpected_char_error", "=", 1},
    {kDeclaration + "<a x&#x3E;y='1'/>", "unexpected_char_error", ">", 1},
    {kDeclaration + "<a x&#x26;y='1'/>", "unexpected_char_error", "&", 1},
    {kDeclaration + "<a\nx&#10;y='1'/>", "unexpected_char_error", "\n", 2},
    {kDeclaration + "<a x'y='1'/>", "unexpected_char_error", "'", 1},
    {kDeclaration + "<&#x21;--x/>", "unexpected_char_error", "!", 1},
    {kDeclaration + "<&#x21;DOCTYPE/>", "unexpected_char_error", "!", 1},
    {kDeclaration + "<&#x3F;x/>", "unexpected_char_error", "?", 1},
    // A section opener after the text run starts an element; written as the first child it would
    // read back as the element's section.
    {kDeclaration + "<a><b/>\n<![CDATA[y]/></a>", "unexpected_char_error", "!", 2},
    {kDeclaration + "<&#x21;[CDATA[y]/>", "unexpected_char_error", "!", 1},
    // U+0000, however it is made: by a reference, or standing in the bytes wherever it stands (an
    // overlong form fails in the text conversion, below). A text holding it would name one thing
    // whole and another to whoever reads it up to the zero.
    {kDeclaration + "<a>&#0;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x0;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x00000000;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x000000000000;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a x='&#0;'/>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a x=\"y&#x0;z\"/>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a&#0;b/>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a x&#0;='1'/>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#0a;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#xDC00;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a><!DOCTYPE d [&#0;]></a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>x" + kZero + "y</a>", "unexpected_char_error", "U+0000", 1},
    {kDeclaration + "<a x='" + kZero + "'/>", "unexpected_char_error", "U+0000", 1},
    {kDeclaration + "<a" + kZero + "b/>", "unexpected_char_error", "U+0000", 1},
    {kDeclaration + "<a/>\r\n" + kZero, "unexpected_char_error", "U+0000", 2},
    {kDeclaration + "<a/></>" + kZero, "unexpected_char_error", "U+0000", 1},
    {kDeclaration + "<a/><!-- " + kZero + " -->", "unexpected_char_error", "U+0000", 1},
    {"<?xml version=\"1.0\"" + kZero + "?><a/>", "unexpected_char_error", "U+0000", 1},
    {kZero + kDeclaration + "<a/>", "unexpected_char_error", "U+0000", 1},
    // Every digit of a reference is read: a value past U+10FFFF is refused however many digits
    // make it, and never wraps round to a character.
    {kDeclaration + "<a>&#x00000000110000;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x10000000000000041;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#0000000001114112;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#99999999999999999999999999;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x0000000000041", "unexpected_end_of_file_error", "", 1},
    // A reference is "&#" decimal digits ";" or "&#x" hexadecimal digits ";", and nothing else.
    {kDeclaration + "<a>&#6a;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#65abc;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#+65;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#-65;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&# 65;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#65 ;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#X41;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x 41;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x41g;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#x;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a>&#;</a>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a x='&#X41;'/>", "unsupported_amp_error", "", 1},
    {kDeclaration + "<a&#6a;b/>", "unsupported_amp_error", "", 1},
    // Line counting through comments, references and skipped text.
    {kDeclaration + "<!--\n\n-->\n<a>&bad;</a>", "unsupported_amp_error", "", 4},
    {kDeclaration + "\n<a>x&#10;\ny\n</b>", "tag_mismatch_error", "a", 4},
};

TEST(XMLParser, FailuresCarryCauseValueAndLine)
{
    for (const FailureCase& c : kFailureCases)
    {
        SCOPED_TRACE(c.document);
        const std::optional<TXMLFailure> failure = ParseFailure(c.document);
        // ASSERT rather than EXPECT, because the optional is dereferenced right below.
        ASSERT_TRUE(failure.has_value()) << "parsed";
        EXPECT_EQ(failure->cause, c.cause);
        EXPECT_EQ(failure->value, c.value);
        EXPECT_EQ(failure->line, c.line);
    }
}

TEST(XMLParser, DeclarationForms)
{
    // The version may be missing, but the failure table shows that it has to come before the
    // encoding and stand in double quotes. The encoding may use either kind of quote, several
    // blanks are allowed after the opening, and none is needed behind the version.
    for (const std::string declaration : {"<?xml?>", "<?xml   version=\"1.0\" encoding='UTF-8'?>",
                                          "<?xml encoding=\"UTF-8\"?>", "<?xml version=\"1.0\"standalone?>"})
    {
        SCOPED_TRACE(declaration);
        const TXMLElementList elements = Parse(declaration + "<a/>");
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(U8(elements[0]->fName), "a");
    }
}

TEST(XMLParser, ReadsElementsChildrenAndTopLevelLists)
{
    // The text behind the end tag neither fails nor makes an element.
    const TXMLElementList nested = Parse(kDeclaration + "<a><b/></a>\r\nxyz");
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(U8(nested[0]->fName), "a");
    ASSERT_EQ(nested[0]->fChildren.size(), 1u);
    EXPECT_EQ(U8(nested[0]->fChildren[0]->fName), "b");

    // A declaration alone is a valid document, so an empty list is a result that callers have to
    // expect.
    EXPECT_TRUE(Parse(kDeclaration).empty());
    EXPECT_TRUE(Parse(kDeclaration + "\r\njust text").empty());
    // Several elements may stand side by side at the top level, which is why the parser returns a
    // list and not a single root.
    const TXMLElementList two = Parse(kDeclaration + "<a/>\n<b></b>");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(U8(two[1]->fName), "b");

    // Only the text before the first child is kept; "tail" between the two children is dropped.
    const TXMLElementList mixed = Parse(kDeclaration + "<a>text<b/>tail<c/></a>");
    EXPECT_EQ(U8(mixed[0]->fText), "text");
    ASSERT_EQ(mixed[0]->fChildren.size(), 2u);
    EXPECT_EQ(U8(mixed[0]->fChildren[1]->fName), "c");
}

TEST(XMLParser, ElementsRecordTheLineOfTheirStartTag)
{
    const TXMLElementList elements = Parse(kDeclaration + "\n\n<a>\r\n<b\n/><!--\n-->\n<c/></a>");
    EXPECT_EQ(elements[0]->fLineNumber, 3u);
    EXPECT_EQ(elements[0]->fChildren[0]->fLineNumber, 4u);
    EXPECT_EQ(elements[0]->fChildren[1]->fLineNumber, 7u);
}

TEST(XMLParser, ReadsAttributesInOrder)
{
    // Covers blanks and tabs inside a value, each kind of quote inside the other, references, and
    // line breaks between attributes.
    const TXMLElementList elements =
        Parse(kDeclaration + "<a\n  x=' 1\t2 '\ty=\"'\" z='\"' x='&lt;&#x41;'\n/>");
    const auto& attributes = elements[0]->fAttributes;
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(U8(attributes[0]->fName), "x");
    EXPECT_EQ(U8(attributes[0]->fValue), " 1\t2 ");
    EXPECT_EQ(U8(attributes[1]->fValue), "'");
    EXPECT_EQ(U8(attributes[2]->fValue), "\"");
    // A repeated name is not an error: both attributes are kept, in document order.
    EXPECT_EQ(U8(attributes[3]->fName), "x");
    EXPECT_EQ(U8(attributes[3]->fValue), "<A");

    // A name without an equals sign never becomes an attribute. It is dropped at the end of the
    // tag, while in <a b c='1'/> the blank behind it is an error.
    EXPECT_TRUE(Parse(kDeclaration + "<a b/>")[0]->fAttributes.empty()) << "a pending token is dropped";
    EXPECT_TRUE(Parse(kDeclaration + "<a b></a>")[0]->fAttributes.empty());
    EXPECT_EQ(U8(Parse(kDeclaration + "<  a/>")[0]->fName), "a") << "blanks after '<' are allowed";
    // The letter é, U+00E9, is two bytes in UTF-8, and references work in element names as well as
    // in texts.
    EXPECT_EQ(U8(Parse(kDeclaration + "<&#xE9;t&#xE9;/>")[0]->fName), "\xC3\xA9t\xC3\xA9");
}

struct TextCase
{
    std::string content; // between <a...> and </a>
    std::string text;    // fText as UTF-8
};

// Whitespace that stands in the document is folded and trimmed, but whitespace made by a reference
// survives, even at the start: &#x0000000000009;x keeps its tab. A CDATA section is trimmed at its
// ends but not folded inside, and text behind it is dropped. The section ends at the first ]]>, so
// x]]]> leaves "x]". Leading zeros change nothing: &#000001006; is 1006, or U+03EE, which is CF AE
// in UTF-8.
const TextCase kTextCases[] = {
    {" one\r\n\t two  ", "one  two"},
    {"\r\n    indented line\r\n", "indented line"},
    {"\n\nx", "x"},
    {"x&#10;y&#9;z", "x\ny\tz"},
    {"&#65;&#xa;&#x41;&#x0041;&#0065;", "A\nAAA"},
    {"&lt;&gt;&amp;&apos;&quot;", "<>&'\""},
    {"&#x1F600;&#x10FFFF;&#xe9;", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xC3\xA9"},
    // Every digit counts, however many lead with zeros.
    {"&#000001006;", "\xCF\xAE"},
    {"&#x0000000000009;x", "\tx"},
    {"&#000000650;", "\xCA\x8A"},
    {"&#000000065;&#x00000000000041;", "AA"},
    // The edges of what XML allows: the characters beside the refused ones.
    {"&#x7F;&#x85;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;",
     "\x7F\xC2\x85\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    {"\x7F\xC2\x85\xEF\xBF\xBD", "\x7F\xC2\x85\xEF\xBF\xBD"},
    {"&#x0000004142;", "\xE4\x85\x82"},
    // Characters XML 1.0 leaves out but documents hold: control characters, as references or as
    // they stand, and U+FFFE and U+FFFF. The writer writes them as they are; they read back.
    {"&#1;&#x8;&#xB;&#12;&#xE;&#x1F;&#6;", "\x01\x08\x0B\x0C\x0E\x1F\x06"},
    {"&#xFFFE;&#65535;", "\xEF\xBF\xBE\xEF\xBF\xBF"},
    {"Bank\x07" "Bell\x1A\x01\x1F", "Bank\x07" "Bell\x1A\x01\x1F"},
    {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBE\xEF\xBF\xBF"},
    {"<![CDATA[\x0C\x1B]]>", "\x0C\x1B"},
    {"<![CDATA[<x>]]> y", "<x>"},
    {"  <![CDATA[ a\n\tb ]]>", "a\n\tb"},
    {"<![CDATA[x]]]>", "x]"},
    {"x <!-- no comment in text -->", "x"},
    {"x\r", "x"},
    {"", ""},
};

TEST(XMLParser, TextRunsFoldTrimAndDecode)
{
    for (const TextCase& c : kTextCases)
    {
        SCOPED_TRACE(c.content);
        const TXMLElementList elements = Parse(kDeclaration + "<a>" + c.content + "</a>");
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(U8(elements[0]->fText), c.text);
    }
}

// With the attribute set, at most one line break goes at each end, CR LF counting as one, and all
// else stays. The text LF LF tab x blank LF loses its first and last break and keeps the second,
// the tab and the blank.
const TextCase kPreservedTextCases[] = {
    {"\r\n  x\r\n", "  x"},
    {"\n\n\tx \n", "\n\tx "},
    {"  a  \r\n\r\n", "  a  \r\n"},
    {"<![CDATA[ a ]]>", " a "},
};

TEST(XMLParser, PreservedTextsKeepTheirWhitespace)
{
    for (const TextCase& c : kPreservedTextCases)
    {
        SCOPED_TRACE(c.content);
        // The attribute has to work with either kind of quote.
        for (const char* attribute : {" xml::space='preserve'", " xml::space=\"preserve\""})
        {
            const TXMLElementList elements =
                Parse(kDeclaration + "<a" + attribute + ">" + c.content + "</a>");
            EXPECT_EQ(U8(elements[0]->fText), c.text);
        }
    }
    // With one colon this is an ordinary attribute, so the text is trimmed as usual.
    EXPECT_EQ(U8(Parse(kDeclaration + "<a xml:space='preserve'>  x  </a>")[0]->fText), "x");
}

// Whatever ends the text, only bytes that exist are compared: each of these documents ends
// right after the construct that the parser has to recognise.
TEST(XMLParser, DocumentsEndingRightAfterAConstructAreRead)
{
    EXPECT_EQ(U8(Parse(kDeclaration + "<a>x</a>")[0]->fText), "x");
    EXPECT_EQ(U8(Parse(kDeclaration + "<a><![CDATA[x]]></a>")[0]->fText), "x");
    EXPECT_EQ(Parse(kDeclaration + "<a/><!-- c -->").size(), 1u);
    // The shortest comment: the closing dashes follow the opening ones directly.
    EXPECT_EQ(Parse(kDeclaration + "<a/><!---->").size(), 1u);
    EXPECT_EQ(Parse(kDeclaration + "<a/><?pi?>").size(), 1u);
    // At the top level, a document type, comment or instruction that is never closed ends the
    // document without a failure, and the element before it is kept.
    EXPECT_EQ(Parse(kDeclaration + "<a/><!DOCTYPE d &amp;").size(), 1u);
    EXPECT_EQ(Parse(kDeclaration + "<a/><!DOCTYPE d [&lt;]>").size(), 1u);
    EXPECT_EQ(Parse(kDeclaration + "<a/><!-- unterminated").size(), 1u);
    EXPECT_EQ(Parse(kDeclaration + "<a/><?unterminated?").size(), 1u);
    // The cut falls inside an attribute value. The same tag cut right after the equals sign fails
    // with an unexpected end instead, as the failure table shows.
    EXPECT_EQ(Parse(kDeclaration + "<a/><b x='&amp;").size(), 1u)
        << "an element cut off in its start tag is dropped";
}

TEST(XMLParser, SkipsCommentsInstructionsAndDocumentType)
{
    // Each construct holds something that looks like its end: the document type has > inside a
    // quoted value and behind the entity, the instruction a lone question mark, the comment a
    // double dash without >.
    const TXMLElementList elements =
        Parse(kDeclaration + "<!DOCTYPE a [<!ENTITY e 'x>y'>]><?pi a?b?><!-- <b/> -- -->"
                             "<a><!-- c --><?p?><c/></a>");
    // Just one element, so the <b/> inside the comment was not parsed.
    ASSERT_EQ(elements.size(), 1u);
    ASSERT_EQ(elements[0]->fChildren.size(), 1u);
    EXPECT_EQ(U8(elements[0]->fChildren[0]->fName), "c");
}

// Some literals are split after a hex escape, because a letter such as b directly behind \xAF
// would be read as a further digit of it.
TEST(XMLParser, MalformedUTF8FailsInTheTextConversion)
{
    // A lead byte that starts nothing, and an encoded surrogate (U+D800), in a text and in a name;
    // overlong forms of the characters that end or split a name, of U+0000 and of a letter.
    for (const std::string body :
         {"<a>\xFF</a>", "<a>\xED\xA0\x80</a>", "<a\xED\xA0\x80/>", "<a\xC0\xAF" "b/>", "<a\xE0\x80\xAF" "b/>",
          "<a\xE0\x80\xAF" "b></a\xE0\x80\xAF" "b>", "<a x\xC0\xAFy='1'/>", "<a x\xC0\xBDy='1'/>",
          "<a\xC0\xA0x='1'/>", "<\xC0\xA1--x/>", "<\xC0\xBFx/>", "<a>\xC0\x80</a>", "<\xC1\xA1/>"})
    {
        SCOPED_TRACE(body);
        try
        {
            Parse(kDeclaration + body);
            // Records the failure and goes on, so one body that parses does not hide the results
            // of those after it.
            ADD_FAILURE() << "parsed";
        }
        catch (const NSQuorral::XFormatViolation& error)
        {
            // The object type shows that the text conversion refused the bytes. C0 AF is an
            // overlong form of 2F, the slash; it must be refused as bad UTF-8, neither accepted in
            // a name nor reported as a slash.
            EXPECT_TRUE(NSQuorral::HasTargetObjectType(NSQuorral::GetExceptionBody(error), "unicode"));
        }
    }
}

std::string Nested(size_t depth)
{
    std::string document = kDeclaration;
    for (size_t i = 0; i < depth; ++i)
        document += "<e>";
    for (size_t i = 0; i < depth; ++i)
        document += "</e>";
    return document;
}

TEST(XMLParser, NestingIsBoundedInsteadOfExhaustingTheStack)
{
    // The deepest document allowed must parse, and the loop below refuses one level more, which
    // pins the bound from both sides.
    const TXMLElementList deepest = Parse(Nested(NSFerrant::kMaxXMLNestingDepth));
    size_t depth = 0;
    // Following the first child is enough, since Nested builds a single chain. The empty check
    // ends the count at 0 instead of reading from an empty list.
    for (auto e = deepest.empty() ? nullptr : deepest[0]; e;
         e = e->fChildren.empty() ? nullptr : e->fChildren[0])
        ++depth;
    EXPECT_EQ(depth, NSFerrant::kMaxXMLNestingDepth);

    // The second depth is large enough to show that the bound acts on the way down; a check made
    // only after the whole descent would come too late for the stack.
    for (const size_t tooDeep : {size_t(NSFerrant::kMaxXMLNestingDepth) + 1, size_t(100000)})
    {
        const std::optional<TXMLFailure> failure = ParseFailure(Nested(tooDeep));
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->cause, "nesting_too_deep_error");
        EXPECT_EQ(failure->line, 1u);
    }
}

// Mutations of valid documents: every outcome is a parsed list or an exception of the error
// framework; a crash or a hang fails the run.
TEST(XMLParser, MutatedDocumentsNeverCrashOrHang)
{
    // Between them the seeds hold a preserved text, a document type, an instruction, a comment, a
    // CDATA section and several references, so that edits can land in each of these.
    const std::string seeds[] = {
        kDeclaration +
            "\r\n<SampleReference type=\"sample\" >\r\n    <Package name=\"Drums &amp; Bass\" />\r\n"
            "    <Path xml::space=\"preserve\" >\r\n  a/b\r\n</Path>\r\n</SampleReference>\r\n",
        kDeclaration + "<!DOCTYPE x [<!ENTITY e 'v'>]><?pi?><!-- c --><a x='&#x1F600;' y=\"&quot;\">"
                       "<![CDATA[</a>]]><b>&#10;&lt;&gt;&apos;</b><c/></a>",
    };
    // Markup characters, quotes, whitespace and the letters and digits used in references, which
    // are more likely than random bytes to change how the parser reads on.
    const char interesting[] = "<>/!?&#;=\"' \t\r\n[]-xXaA0";
    // The fixed seed makes each run draw the same numbers, so a failing round can be reproduced.
    std::mt19937 random(20261210);
    size_t parsed = 0;
    for (int round = 0; round < 4000; ++round)
    {
        std::string document = seeds[round % 2];
        const int edits = 1 + int(random() % 4);
        // One to four edits. The loop stops once the document is empty, because the remainder by
        // its size would then be a division by zero.
        for (int edit = 0; edit < edits && !document.empty(); ++edit)
        {
            const size_t at = random() % document.size();
            // Two draws in three come from the list, where the - 1 leaves out the terminating zero
            // of the literal. The others can be any byte, so zero bytes and invalid UTF-8 occur
            // too.
            const char byte =
                random() % 3 ? interesting[random() % (sizeof(interesting) - 1)] : char(random());
            switch (random() % 4)
            {
            case 0:
                document[at] = byte;
                break;
            case 1:
                document.insert(document.begin() + at, byte);
                break;
            case 2:
                // Removes up to eight bytes; erase stops at the end of the string, so a position
                // near the end is no problem.
                document.erase(at, 1 + random() % 8);
                break;
            default:
                // Cuts the document off at a random place, possibly down to nothing.
                document.resize(at);
            }
        }
        try
        {
            Parse(document);
            ++parsed;
        }
        catch (const std::exception&)
        {
        }
    }
    // Guards the test itself: if every mutation were refused, the loop would say nothing about
    // documents that parse.
    EXPECT_GT(parsed, 0u);
}
} // namespace
