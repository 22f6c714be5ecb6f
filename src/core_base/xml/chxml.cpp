#include "core_base/xml/chxml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

namespace KELVOR {

namespace {

/** End of the path step starting at @p step: the next "/" or the terminator. */
const char *stepEnd(const char *step)
{
    while (*step && *step != '/')
        ++step;
    return step;
}

bool nameIs(const char *name, const char *step, size_t length)
{
    return std::strncmp(name, step, length) == 0 && name[length] == '\0';
}

/**
 * Visits, in document order, every element reached from @p parent by the
 * steps starting at @p step. Depth first over the steps: everything under
 * one match of a step comes before the next match of that step, which is
 * document order. Returns false once @p visit asked to stop.
 */
template <class Visitor>
bool walk(const tinyxml2::XMLNode *parent, const char *step, Visitor &visit)
{
    const char *end = stepEnd(step);
    const size_t length = static_cast<size_t>(end - step);
    for (const tinyxml2::XMLElement *child = parent->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (!nameIs(child->Name(), step, length))
            continue;
        const bool more = *end ? walk(child, end + 1, visit) : visit(child);
        if (!more)
            return false;
    }
    return true;
}

QByteArray copyOf(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}

} // namespace

CHXmlChildIndex::CHXmlChildIndex(const CHXmlElement *parent)
{
    if (!parent)
        return;
    for (const tinyxml2::XMLElement *child = parent->FirstChildElement(); child; child = child->NextSiblingElement())
        m_children.push_back({child->Name(), child});
    // Stable: of several children of one name, the first in the document stays first.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const Child &a, const Child &b) { return std::strcmp(a.name, b.name) < 0; });
}

const CHXmlElement *CHXmlChildIndex::first(const char *name) const
{
    if (!name)
        return nullptr;
    const auto at = std::lower_bound(m_children.begin(), m_children.end(), name,
                                     [](const Child &child, const char *key) { return std::strcmp(child.name, key) < 0; });
    return at != m_children.end() && std::strcmp(at->name, name) == 0 ? at->element : nullptr;
}

const CHXmlElement *CHXmlNodeList::element(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_nodes[static_cast<size_t>(index)]->ToElement();
}

CHXml::CHXml()
    : m_document(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::COLLAPSE_WHITESPACE))
{
}

CHXml::~CHXml() = default;

bool CHXml::ParseText(const char *text, int encoding)
{
    // tinyxml2 reads UTF-8 only, which is all the devices send.
    Q_UNUSED(encoding);
    m_document->Clear();
    if (!text || !*text) {
        m_document->Parse("", 0); // records the parser's own "empty document" error
        return false;
    }

    // Line ends: CR LF and a lone CR both become LF.
    const size_t length = std::strlen(text);
    QByteArray normalised;
    normalised.reserve(static_cast<int>(length));
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\r') {
            normalised.append(text[i]);
        } else {
            normalised.append('\n');
            if (text[i + 1] == '\n')
                ++i;
        }
    }

    const tinyxml2::XMLError error = m_document->Parse(normalised.constData(), static_cast<size_t>(normalised.size()));
    if (error != tinyxml2::XML_SUCCESS) {
        m_document->Clear(); // a half-built tree must not answer queries
        return false;
    }
    return true;
}

const CHXmlElement *CHXml::RootElement() const
{
    return m_document->RootElement();
}

template <class Visitor>
void CHXml::evaluate(const char *path, const CHXmlElement *context, Visitor &&visit) const
{
    if (!path)
        return;
    // Absolute paths start at the document, whose child element is the root:
    // the first step has to name it.
    const tinyxml2::XMLNode *start = context;
    if (*path == '/') {
        start = m_document.get();
        ++path;
    } else if (!context) {
        start = m_document.get();
    }
    walk(start, path, visit);
}

const CHXmlElement *CHXml::SelectElement(const char *path, const CHXmlElement *context, int index) const
{
    if (index < 0)
        return nullptr;
    const CHXmlElement *found = nullptr;
    int seen = 0;
    evaluate(path, context, [&](const CHXmlElement *element) {
        if (seen++ < index)
            return true;
        found = element;
        return false;
    });
    return found;
}

QByteArray CHXml::SelectText(const char *path, const CHXmlElement *context, int index) const
{
    return ElementText(SelectElement(path, context, index));
}

bool CHXml::SelectText(QByteArray &text, const char *path, const CHXmlElement *context, int index) const
{
    text = SelectText(path, context, index);
    return !text.isEmpty();
}

QByteArray CHXml::SelectAttribute(const char *path, const char *name, const CHXmlElement *context,
                                  int index) const
{
    return ElementAttribute(SelectElement(path, context, index), name);
}

CHXmlNodeListPtr CHXml::SelectNodes(const char *path, const CHXmlElement *context) const
{
    auto list = std::make_unique<CHXmlNodeList>();
    evaluate(path, context, [&](const CHXmlElement *element) {
        list->append(element);
        return true;
    });
    if (list->count() == 0)
        return nullptr;
    return list;
}

int CHXml::ChildElementCount(const CHXmlElement *element)
{
    int count = 0;
    for (const tinyxml2::XMLElement *child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        ++count;
    return count;
}

QByteArray CHXml::ElementText(const CHXmlElement *element)
{
    // The first child only, whatever its kind: text after a leading child
    // element or comment does not count.
    const tinyxml2::XMLNode *first = element ? element->FirstChild() : nullptr;
    const tinyxml2::XMLText *text = first ? first->ToText() : nullptr;
    return text ? copyOf(text->Value()) : QByteArray();
}

const CHXmlElement *CHXml::ChildElement(const CHXmlElement *element, const char *name)
{
    return element && name ? element->FirstChildElement(name) : nullptr;
}

QByteArray CHXml::ElementAttribute(const CHXmlElement *element, const char *name)
{
    if (!element || !name)
        return QByteArray();
    return copyOf(element->Attribute(name));
}

} // namespace KELVOR
