// The XML layer on any text with fuzzed paths. The input's first line holds
// up to eight paths separated by blanks, the rest is the document (without a
// line feed the whole input is the document, queried with the paths the
// codecs use). Properties: a text that does not parse leaves no root; every
// query agrees with the node list of the same path (index by index, texts and
// attributes included); a path and the same path with a leading "/" select
// the same elements; a path of several steps selects what its last step
// selects below each match of the others, in that order; CR LF and lone CR
// line ends read as LF.

#include "fuzz_support.h"

#include "core_base/xml/chxml.h"

#include <QList>

#include <vector>

using KELVOR::CHXml;
using KELVOR::CHXmlElement;

namespace {

const char *const kDefaultPaths[] = {"root/code", "root/eth/dns", "root", "segment", "/root/a/b", "root//a", ""};

std::vector<const CHXmlElement *> matches(const CHXml &document, const QByteArray &path, const CHXmlElement *context)
{
    std::vector<const CHXmlElement *> out;
    const auto list = document.SelectNodes(path, context);
    FUZZ_CHECK(!list || CHXml::NodeCount(list) > 0, "an empty node list instead of none");
    for (int i = 0; i < CHXml::NodeCount(list); ++i)
        out.push_back(CHXml::NodeElement(list, i));
    FUZZ_CHECK(CHXml::NodeElement(list, -1) == nullptr && CHXml::NodeElement(list, int(out.size())) == nullptr,
               "an entry outside the list");
    return out;
}

/** What a document answers for @p paths, as one text (to compare two documents). */
QByteArray answers(const CHXml &document, const QList<QByteArray> &paths)
{
    QByteArray out = document.RootElement() ? "root|" : "none|";
    for (const QByteArray &path : paths) {
        const auto list = document.SelectNodes(path);
        out += QByteArray::number(CHXml::NodeCount(list)) + ":";
        for (int i = 0; i < CHXml::NodeCount(list); ++i)
            out += CHXml::ElementText(CHXml::NodeElement(list, i)) + "," + CHXml::ElementAttribute(CHXml::NodeElement(list, i), "id") + ";";
    }
    return out;
}

void checkPath(const CHXml &document, const QByteArray &path, const CHXmlElement *context)
{
    const std::vector<const CHXmlElement *> found = matches(document, path, context);
    for (size_t i = 0; i <= found.size(); ++i) {
        const CHXmlElement *element = document.SelectElement(path, context, int(i));
        const CHXmlElement *expected = i < found.size() ? found[i] : nullptr;
        FUZZ_CHECK(element == expected, "SelectElement('%s', %zu) differs from the node list", path.constData(), i);
        FUZZ_CHECK(document.SelectText(path, context, int(i)) == CHXml::ElementText(expected), "SelectText('%s')",
                   path.constData());
        FUZZ_CHECK(document.SelectAttribute(path, "id", context, int(i)) == CHXml::ElementAttribute(expected, "id"),
                   "SelectAttribute('%s')", path.constData());
        QByteArray text;
        FUZZ_CHECK(document.SelectText(text, path, context, int(i)) == !text.isEmpty(), "SelectText's flag");
    }
    FUZZ_CHECK(document.SelectElement(path, context, -1) == nullptr, "a negative index selected something");

    if (!context && !path.startsWith('/'))
        FUZZ_CHECK(matches(document, "/" + path, nullptr) == found, "'%s' and '/%s' differ", path.constData(),
                   path.constData());

    // Composition: the last step below each match of the steps before it.
    const int slash = path.lastIndexOf('/');
    if (slash > 0 && slash + 1 < path.size()) {
        std::vector<const CHXmlElement *> composed;
        for (const CHXmlElement *parent : matches(document, path.left(slash), context)) {
            const std::vector<const CHXmlElement *> below = matches(document, path.mid(slash + 1), parent);
            composed.insert(composed.end(), below.begin(), below.end());
        }
        FUZZ_CHECK(composed == found, "'%s' is not its last step below the matches of the others", path.constData());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::Split split = fuzz::splitFirstLine(data, size);
    QList<QByteArray> paths;
    if (split.rest == data) {
        for (const char *path : kDefaultPaths)
            paths.append(path);
    } else {
        // Paths are C texts: each ends at its first zero byte.
        for (const QByteArray &path : split.head.split(' ').mid(0, 8))
            paths.append(path.left(int(qstrnlen(path.constData(), uint(path.size())))));
    }
    // The parser reads a zero-terminated text: exactly that many bytes.
    const QByteArray text = QByteArray(reinterpret_cast<const char *>(split.rest), int(split.restSize));
    const QByteArray terminated = text.left(int(qstrnlen(text.constData(), uint(text.size())))) + '\0';
    fuzz::ExactBuffer buffer(reinterpret_cast<const uint8_t *>(terminated.constData()), size_t(terminated.size()));

    CHXml document;
    const bool parsed = document.ParseText(buffer.chars());
    FUZZ_CHECK(parsed || document.RootElement() == nullptr, "a refused text left a root element");
    const CHXmlElement *root = document.RootElement();
    for (const QByteArray &path : paths) {
        checkPath(document, path, nullptr);
        checkPath(document, path, root);
        const std::vector<const CHXmlElement *> first = matches(document, path, nullptr);
        if (!first.empty())
            checkPath(document, path, first.front());
    }

    // Line ends: the same text with CR LF and lone CR written as LF.
    if (terminated.contains('\r')) {
        QByteArray unix = terminated;
        unix.replace("\r\n", "\n").replace('\r', '\n');
        CHXml second;
        FUZZ_CHECK(second.ParseText(unix) == parsed, "line ends change whether the text parses");
        FUZZ_CHECK(answers(second, paths) == answers(document, paths), "line ends change the answers");
    }

    // A new text replaces the document; an empty one leaves none.
    FUZZ_CHECK(!document.ParseText(""), "an empty text parsed");
    FUZZ_CHECK(document.RootElement() == nullptr, "an empty text left a root element");
    return 0;
}
