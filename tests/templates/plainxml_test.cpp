/*
 * Compares two ways of turning an XML document into a list of tokens: a plain reader for the
 * simple shapes and QXmlStreamReader for everything. Both come from xmltokens as optional lists,
 * where no value means that the reader did not read the document to its end. The table test reads
 * each document once with QXmlStreamReader and then with the plain reader at several piece sizes,
 * checking first whether the plain reader took it and then that the tokens are equal. The last
 * test covers well-formed documents that the plain reader leaves alone because of their size or
 * their number of names.
 */
#include "xmltokens.h"

#include "testsupport.h"

namespace {

// Each document either reads by the plain reader exactly as QXmlStreamReader reads it, or is
// left to QXmlStreamReader; `plain` says which, so that the fast path is known to take the
// shapes spreadsheet programs write and to hand on everything else.
struct PlainCase
{
    // Shown by SCOPED_TRACE on failure, so it should tell one case from another.
    const char *what;
    const char *xml;
    // False does not mean malformed: a comment or CDATA is good XML that the plain reader merely
    // hands on, while mismatched tags are refused by any conforming reader.
    bool plain;
};

// The first group holds documents the plain reader must take, the second those it must leave. A
// shape newly supported by the plain reader has to move from the second group to the first, or the
// has_value() check fails.
const PlainCase plainCases[] = {
    {"a sheet as spreadsheet programs write it",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
     "<sheetData><row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
     "s=\"2\"><v>1.5</v></c>"
     "<c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 物料 </t></is></c></row></sheetData>"
     "<drawing r:id=\"rId1\"/></worksheet>",
     true},
    {"a byte order mark and no declaration", "\xEF\xBB\xBF<a><b t=\"x\"/></a>", true},
    {"a declaration in single quotes with the encoding in small letters",
     "<?xml version='1.0' encoding='utf-8' ?><a/>", true},
    {"the five entities and character references in texts and attributes",
     "<a name=\"&lt;&amp;&gt;&quot;&apos;&#x41;&#66;\">&lt;x&gt; &amp; &#29289;&#x6599; &#13;&#9;</a>", true},
    {"single-quoted attributes with blanks around the equals sign", "<a  t = 'v'  s='2' ></a >", true},
    {"a U+FEFF in a text and an attribute",
     "<a t=\"\xEF\xBB\xBFx\"><b/>\xEF\xBB\xBF<b/>\xEF\xBB\xBF\xEF\xBB\xBFy</a>", true},
    {"UTF-8 texts and line breaks in texts", "<a>第一行\n第二行\t\xF0\x9F\x98\x80</a>", true},
    {"empty elements, blanks after the document", "<a><b/><c></c></a>\n\n", true},
    {"an empty document element", "<a t=\"1\"/>", true},
    {"greater-than signs in a text", "<a>x > y ]> ]]</a>", true},
    {"a prefixed attribute declared on an outer element", "<a xmlns:x=\"urn:x\"><b x:id=\"1\"/></a>", true},

    {"a comment", "<a><!-- note --><b/></a>", false},
    {"CDATA", "<a><![CDATA[<x>]]></a>", false},
    {"a processing instruction", "<a><?pi data?></a>", false},
    {"a document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false},
    {"a declaration with a damaged pseudo-attribute",
     "<?xml version=\"1.0\" encoding=\"UTF-8\" stand\x9F\x93\x90\x91\x9A\xC2\xDD~es\"?>\n<a/>", false},
    {"a declaration without a version", "<?xml encoding=\"UTF-8\"?><a/>", false},
    {"a declaration of another standalone value", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", false},
    {"a declaration with its parts out of order",
     "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", false},
    {"a processing instruction that begins like a declaration", "<?xml-stylesheet href=\"a\"?><a/>", false},
    {"an encoding other than UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", false},
    {"a carriage return in a text", "<a>x\r\ny</a>", false},
    {"a tab in an attribute", "<a t=\"x\ty\"/>", false},
    {"a line break in an attribute", "<a t=\"x\ny\"/>", false},
    {"an unknown entity", "<a>&nbsp;</a>", false},
    {"a reference to a character XML forbids", "<a>&#1;</a>", false},
    {"a control character", "<a>x\x01y</a>", false},
    {"a noncharacter", "<a>\xEF\xBF\xBE</a>", false},
    {"bytes that are not UTF-8", "<a>\xC3\x28</a>", false},
    {"an overlong UTF-8 form", "<a>\xC0\xAF</a>", false},
    {"]]> in a text", "<a>x]]>y</a>", false},
    {"a less-than sign in an attribute", "<a t=\"<\"/>", false},
    {"a greater-than sign in an attribute", "<a t=\"1>0\"/>", false},
    {"mismatched tags", "<a><b></a></b>", false},
    {"an element left open", "<a><b></b>", false},
    {"text after the document element", "<a/>x", false},
    {"two document elements", "<a/><b/>", false},
    {"a duplicate attribute", "<a t=\"1\" t=\"2\"/>", false},
    {"one local name under two prefixes", "<a xmlns:x=\"urn:1\" xmlns:y=\"urn:1\" x:id=\"1\" y:id=\"2\"/>",
     false},
    {"an undeclared prefix", "<a x:id=\"1\"/>", false},
    {"a prefixed element", "<x:a xmlns:x=\"urn:x\"/>", false},
    {"an attribute without a value", "<a t/>", false},
    {"an attribute without quotes", "<a t=1/>", false},
    {"a non-ASCII name", "<物料/>", false},
    {"a name that begins with a digit", "<1a/>", false},
    {"an empty document", "", false},
};

TEST(PlainXmlTest, ReadsPlainDocumentsAsQXmlStreamReaderDoesAndLeavesTheRestToIt)
{
    for (const PlainCase &c : plainCases) {
        SCOPED_TRACE(c.what);
        // The length is taken up to the terminating zero, so a document in the table cannot
        // contain a zero byte.
        const QByteArray xml(c.xml);
        // Read once per document, since the expected tokens do not depend on how the plain
        // reader's input is cut.
        const std::optional<QStringList> expected = xmltokens::streamTokens(xml);
        // Pieces of one byte split every token; 5 bytes split names, references and UTF-8 forms.
        for (const qsizetype pieceSize : {qsizetype(1), qsizetype(5), qsizetype(4096)}) {
            SCOPED_TRACE(pieceSize);
            const std::optional<QStringList> plain = xmltokens::plainTokens(xml, pieceSize);
            // Must hold at every piece size: whether a document counts as plain may not depend on
            // where a piece happens to end, for example between the two brackets of "]]>".
            EXPECT_EQ(plain.has_value(), c.plain);
            if (plain) {
                // An assertion and not an expectation, because the next line dereferences
                // `expected`. It ends the whole test, so later documents in the table are not
                // tried after such a failure.
                ASSERT_TRUE(expected.has_value()) << "QXmlStreamReader refuses what the plain reader read";
                EXPECT_EQ(*plain, *expected);
            }
        }
    }
}

TEST(PlainXmlTest, LeavesTokensPastItsLimitToQXmlStreamReader)
{
    // A single text of 2 MiB, 32 times the piece size of 64 KiB. The document is well-formed and
    // its characters are plain, so its length is what makes the plain reader give it up.
    const QByteArray longText = "<a>" + QByteArray(2 * 1024 * 1024, 'x') + "</a>";
    EXPECT_FALSE(xmltokens::plainTokens(longText, 64 * 1024).has_value());
    // Builds one element holding the empty elements n0 to n99, which makes 101 different names
    // with the outer one. Each element is of a shape the table above shows as plain.
    QByteArray manyNames = "<a>";
    for (int i = 0; i < 100; ++i)
        manyNames += "<n" + QByteArray::number(i) + "/>";
    manyNames += "</a>";
    EXPECT_FALSE(xmltokens::plainTokens(manyNames, 4096).has_value());
    // Shows that the document itself is good, so that the refusal above comes from the plain
    // reader's own limit.
    EXPECT_TRUE(xmltokens::streamTokens(manyNames).has_value());
}

} // namespace
