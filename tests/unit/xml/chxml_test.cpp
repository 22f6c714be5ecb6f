// Element-path queries over parsed device replies.

#include "core_base/xml/chxml.h"

#include <gtest/gtest.h>

using KELVOR::CHXml;
using KELVOR::CHXmlElement;

namespace {

// The fixture document has two eth children of root, a third eth nested under other, an empty dhcp
// attribute on the first eth, and two dns children under the second. The tests use it to show that
// a path step matches direct children only and that matches come in document order.
const char kTwoEth[] =
    "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<root>\n"
    "  <code>0</code>\n"
    "  <eth id='first' dhcp=''>\n"
    "    <dns primary='8.8.8.8'/>\n"
    "  </eth>\n"
    "  <eth id='second'>\n"
    "    <dns primary='1.1.1.1'/>\n"
    "    <dns primary='9.9.9.9'/>\n"
    "  </eth>\n"
    "  <other><eth id='nested'/></other>\n"
    "</root>\n";

class TwoEth : public ::testing::Test
{
protected:
    // An ASSERT in SetUp stops the test before its body runs, so no test queries a document that
    // failed to parse.
    void SetUp() override { ASSERT_TRUE(xml.ParseText(kTwoEth, CHXml::kEncodingUtf8)); }
    // Relies on ElementAttribute giving an empty result for a null element, so a failed select
    // compares as "" instead of crashing.
    QByteArray idOf(const CHXmlElement *e) const { return CHXml::ElementAttribute(e, "id"); }
    CHXml xml;
};

} // namespace

TEST_F(TwoEth, IndexSelectsAmongMatchesInDocumentOrder)
{
    EXPECT_EQ(idOf(xml.SelectElement("root/eth", nullptr, 0)), "first");
    EXPECT_EQ(idOf(xml.SelectElement("root/eth", nullptr, 1)), "second");
    // Indexes run from 0 to count-1; index 2 (past the two matches) and -1 both give null rather
    // than wrapping.
    EXPECT_EQ(xml.SelectElement("root/eth", nullptr, 2), nullptr);
    EXPECT_EQ(xml.SelectElement("root/eth", nullptr, -1), nullptr);

    // The nested eth under other is not among these matches, so the count is 2, not 3.
    auto list = xml.SelectNodes("root/eth");
    ASSERT_EQ(CHXml::NodeCount(list), 2);
    EXPECT_EQ(idOf(CHXml::NodeElement(list, 0)), "first");
    EXPECT_EQ(idOf(CHXml::NodeElement(list, 1)), "second");
    EXPECT_EQ(CHXml::NodeElement(list, 2), nullptr);
    EXPECT_EQ(CHXml::NodeElement(list, -1), nullptr);
    // ReleaseNodeList takes the list by reference and nulls it, which is what the next two lines
    // check.
    CHXml::ReleaseNodeList(list);
    EXPECT_EQ(list, nullptr);
    CHXml::ReleaseNodeList(list); // a second release does nothing
}

TEST_F(TwoEth, DeeperStepsCollectUnderEveryMatchInOrder)
{
    auto dns = xml.SelectNodes("root/eth/dns");
    ASSERT_EQ(CHXml::NodeCount(dns), 3);
    const char *expected[] = {"8.8.8.8", "1.1.1.1", "9.9.9.9"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CHXml::ElementAttribute(CHXml::NodeElement(dns, i), "primary"), expected[i]);
        // SelectAttribute with an index gives the same element as the i-th node of SelectNodes.
        EXPECT_EQ(xml.SelectAttribute("root/eth/dns", "primary", nullptr, i), expected[i]);
    }
}

TEST_F(TwoEth, PathsWithAndWithoutContext)
{
    const CHXmlElement *second = xml.SelectElement("root/eth", nullptr, 1);
    ASSERT_NE(second, nullptr);

    struct Case
    {
        const char *path;
        const CHXmlElement *context;
        int index;
        // Each row is a path, an optional context element, an index into the matches, and the
        // expected primary attribute of the match.
        const char *primary; // nullptr: no match
    };
    const Case cases[] = {
        {"root/eth/dns", nullptr, 0, "8.8.8.8"},
        {"/root/eth/dns", nullptr, 0, "8.8.8.8"},  // leading "/" changes nothing without context
        {"/root/eth/dns", second, 0, "8.8.8.8"},   // absolute even with a context
        {"dns", second, 0, "1.1.1.1"},             // relative to the context
        {"dns", second, 1, "9.9.9.9"},
        {"dns", second, 2, nullptr},
        {"eth/dns", nullptr, 0, nullptr},          // first name must be the root's
        {"box/eth/dns", nullptr, 0, nullptr},
        {"ROOT/eth/dns", nullptr, 0, nullptr},     // names are case-sensitive
        {"root//dns", nullptr, 0, nullptr},        // no descendant axis
        {"root/eth/", nullptr, 0, nullptr},
        {"", nullptr, 0, nullptr},
        {"/", nullptr, 0, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        const CHXmlElement *e = xml.SelectElement(c.path, c.context, c.index);
        if (!c.primary) {
            EXPECT_EQ(e, nullptr);
            // A null SelectNodes list means no match at any index, so this check is only made for
            // rows whose index is 0.
            if (c.index == 0) {
                EXPECT_EQ(xml.SelectNodes(c.path, c.context).get(), nullptr);
            }
        } else {
            EXPECT_EQ(CHXml::ElementAttribute(e, "primary"), c.primary);
        }
    }
    // The root itself, and a run-time built path.
    EXPECT_EQ(xml.SelectElement("root"), xml.RootElement());
    // Checks that the QByteArray overload of the path accepts a path built at run time.
    EXPECT_EQ(xml.SelectText(QByteArray("root/") + "code"), "0");
    // A full path does reach the nested eth, even though root/eth never does.
    EXPECT_EQ(idOf(xml.SelectElement("root/other/eth")), "nested");
}

TEST_F(TwoEth, MissingAndEmptyAttributesAreEmpty)
{
    EXPECT_EQ(xml.SelectAttribute("root/eth", "dhcp"), "");
    EXPECT_EQ(xml.SelectAttribute("root/eth", "nosuch"), "");
    EXPECT_EQ(xml.SelectAttribute("root/nosuch", "id"), "");
    EXPECT_EQ(xml.SelectAttribute("root/eth", nullptr), "");
    EXPECT_EQ(CHXml::ElementAttribute(nullptr, "id"), "");
}

TEST_F(TwoEth, ChildElementIsTheFirstChildOfThatName)
{
    const CHXmlElement *second = xml.SelectElement("root/eth", nullptr, 1);
    EXPECT_EQ(CHXml::ElementAttribute(CHXml::ChildElement(second, "dns"), "primary"), "1.1.1.1");
    EXPECT_EQ(CHXml::ChildElement(second, "nosuch"), nullptr);
    EXPECT_EQ(CHXml::ChildElement(xml.SelectElement("root"), "eth"), xml.SelectElement("root/eth"));
    EXPECT_EQ(CHXml::ChildElement(nullptr, "dns"), nullptr);
    EXPECT_EQ(CHXml::ChildElement(second, nullptr), nullptr);
}

TEST(CHXmlText, FirstChildTextOnly)
{
    // Each child of root tests one case: plain text, CDATA, entities, text after an element, text
    // after a comment, empty content and runs of spaces.
    CHXml xml;
    ASSERT_TRUE(xml.ParseText("<root>"
                              "<plain>abc</plain>"
                              "<cdata><![CDATA[a<b&c]]></cdata>"
                              "<entity>a&amp;b&lt;c</entity>"
                              "<lead>\n  <x/>later text</lead>"
                              "<comment><!--note-->later</comment>"
                              "<empty></empty>"
                              "<spaced>  two   words  </spaced>"
                              "</root>"));
    struct Case
    {
        const char *path;
        const char *text;
    };
    // Only text that comes first in the element is returned. In lead and comment the text that
    // follows an element or a comment is ignored, so both give "".
    const Case cases[] = {
        {"root/plain", "abc"},    {"root/cdata", "a<b&c"}, {"root/entity", "a&b<c"},
        {"root/lead", ""},        {"root/comment", ""},    {"root/empty", ""},
        {"root/spaced", "two words"}, // white space collapsed
        {"root/nosuch", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Starting from "stale" shows that the out-parameter overload overwrites its argument even
        // on a miss. Its return value is true only when the text is non-empty.
        QByteArray text("stale");
        EXPECT_EQ(xml.SelectText(c.path), c.text);
        EXPECT_EQ(xml.SelectText(text, c.path), *c.text != '\0');
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(CHXml::ElementText(nullptr), "");
}

TEST(CHXmlText, CrLfReadsLikeLf)
{
    const char *lf = "<root>\n<a v='x\ny'>line1\nline2</a>\n<b>one\ntwo</b>\n</root>\n";
    // b's text uses a bare CR. The check below shows that a bare CR, like CRLF, reads back without
    // any '\r'.
    const char *crlf = "<root>\r\n<a v='x\r\ny'>line1\r\nline2</a>\r\n<b>one\rtwo</b>\r\n</root>\r\n";
    CHXml a, b;
    ASSERT_TRUE(a.ParseText(lf));
    ASSERT_TRUE(b.ParseText(crlf));
    for (const char *path : {"root/a", "root/b"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(a.SelectText(path), b.SelectText(path));
        EXPECT_EQ(a.SelectAttribute(path, "v"), b.SelectAttribute(path, "v"));
        EXPECT_FALSE(b.SelectText(path).contains('\r'));
    }
}

TEST(CHXmlParse, FailuresLeaveNothingToQuery)
{
    // A hostile reply nesting elements far deeper than any record is refused,
    // not walked into a stack overflow.
    const QByteArray deep = "<root>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
                            + "</root>";
    // Cases include empty input, mismatched tags, non-XML, an unclosed root, content after the
    // root and the deeply nested document.
    const char *bad[] = {"", "<root><a></root>", "not xml", "<root>", "<root/>trailing", deep.constData()};
    for (const char *text : bad) {
        SCOPED_TRACE(QByteArray(text).left(40).constData());
        CHXml xml;
        // A good document is parsed first so that the checks below show a failed parse drops it,
        // not just that nothing was ever loaded.
        ASSERT_TRUE(xml.ParseText("<root><a>1</a></root>"));
        EXPECT_FALSE(xml.ParseText(text));
        EXPECT_EQ(xml.RootElement(), nullptr);
        EXPECT_EQ(xml.SelectElement("root/a"), nullptr);
        EXPECT_EQ(xml.SelectText("root/a"), "");
        EXPECT_EQ(CHXml::NodeCount(xml.SelectNodes("root/a")), 0);
    }
    CHXml xml;
    // A null char pointer and a null QByteArray are both refused rather than read.
    EXPECT_FALSE(xml.ParseText(static_cast<const char *>(nullptr)));
    EXPECT_FALSE(xml.ParseText(QByteArray()));
}

TEST(CHXmlParse, ReparseReplacesTheDocument)
{
    CHXml xml;
    ASSERT_TRUE(xml.ParseText("<root><a>1</a></root>"));
    ASSERT_TRUE(xml.ParseText(QByteArray("<other><a>2</a></other>")));
    EXPECT_EQ(xml.SelectText("root/a"), "");
    EXPECT_EQ(xml.SelectText("other/a"), "2");
}

// The declaration names another encoding, yet the UTF-8 bytes come back unchanged, so the parser
// does not transcode by the declared encoding.
TEST(CHXmlParse, DeclarationEncodingIsNotConsulted)
{
    CHXml xml;
    ASSERT_TRUE(xml.ParseText("<?xml version='1.0' encoding='GB2312'?><root><n>\xC3\xA9t\xC3\xA9</n></root>"));
    EXPECT_EQ(xml.SelectText("root/n"), QByteArray("\xC3\xA9t\xC3\xA9"));
}

TEST(CHXmlNodeListStatics, NullListIsEmpty)
{
    KELVOR::CHXmlNodeListPtr none;
    EXPECT_EQ(CHXml::NodeCount(none), 0);
    // Both the smart-pointer overload and the raw-pointer overload treat null as an empty list.
    EXPECT_EQ(CHXml::NodeCount(static_cast<const KELVOR::CHXmlNodeList *>(nullptr)), 0);
    EXPECT_EQ(CHXml::NodeElement(none, 0), nullptr);
    CHXml::ReleaseNodeList(none);
}

TEST(CHXmlChildIndexTest, GivesWhatAOneStepSelectGives)
{
    CHXml xml;
    // Root mixes repeated names, an a nested inside c, a text node and an empty d. This lets the
    // index be compared with a one-step relative select.
    ASSERT_TRUE(xml.ParseText("<root><b n='1'/><a n='2'/><b n='3'/><c><a n='4'/></c><a n='5'/>text<d/></root>"));
    const CHXmlElement *root = xml.RootElement();
    const KELVOR::CHXmlChildIndex index(root);
    // "root" and "" give null from both, because root is not its own child and an empty name
    // matches nothing.
    for (const char *name : {"a", "b", "c", "d", "e", "", "root"}) {
        EXPECT_EQ(index.first(name), xml.SelectElement(name, root)) << name;
    }
    EXPECT_EQ(CHXml::ElementAttribute(index.first("b"), "n"), "1");
    EXPECT_EQ(CHXml::ElementAttribute(index.first("a"), "n"), "2") << "a child, not the grandchild";
    EXPECT_EQ(index.first(nullptr), nullptr);
    // An index built over a null element answers null for any name.
    EXPECT_EQ(KELVOR::CHXmlChildIndex(nullptr).first("a"), nullptr);
    EXPECT_EQ(KELVOR::CHXmlChildIndex(index.first("d")).first("a"), nullptr) << "an element without children";
}
