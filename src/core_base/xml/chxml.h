#ifndef ORKNET_CORE_BASE_XML_CHXML_H
#define ORKNET_CORE_BASE_XML_CHXML_H

#include <QByteArray>

#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
} // namespace tinyxml2

namespace KELVOR {

/** An element inside a CHXml document. Opaque outside CHXml: read it through
 *  CHXml::ElementText() and CHXml::ElementAttribute(). */
using CHXmlElement = tinyxml2::XMLElement;

/**
 * The elements a CHXml::SelectNodes() query matched, in document order.
 *
 * The entries point into the owning CHXml's document and stay valid while
 * that document is neither destroyed nor replaced by another ParseText().
 */
class CHXmlNodeList
{
public:
    CHXmlNodeList() = default;
    virtual ~CHXmlNodeList() = default;

    CHXmlNodeList(const CHXmlNodeList &) = delete;
    CHXmlNodeList &operator=(const CHXmlNodeList &) = delete;

    int count() const { return static_cast<int>(m_nodes.size()); }
    /** The entry at @p index as an element; null when out of range or not an element. */
    const CHXmlElement *element(int index) const;

    void append(const tinyxml2::XMLNode *node) { m_nodes.push_back(node); }

private:
    std::vector<const tinyxml2::XMLNode *> m_nodes;
};

/** Owning pointer to a node list; ReleaseNodeList() or going out of scope frees it. */
using CHXmlNodeListPtr = std::unique_ptr<CHXmlNodeList>;

/**
 * The child elements of one element by name, for many one-name lookups
 * under the same element: first(name) gives what CHXml::SelectElement(name,
 * parent) gives, after a single pass over the children instead of one pass
 * per lookup.
 *
 * Valid while the document it points into is; one thread at a time.
 */
class CHXmlChildIndex
{
public:
    /** Indexes the child elements of @p parent (none for null). */
    explicit CHXmlChildIndex(const CHXmlElement *parent);

    /** The first child element, in document order, named @p name; null when there is none. */
    const CHXmlElement *first(const char *name) const;

private:
    struct Child
    {
        const char *name;
        const CHXmlElement *element;
    };
    std::vector<Child> m_children; ///< sorted by name; children of one name in document order
};

/**
 * One parsed XML document with element-path queries.
 *
 * A path is a sequence of element names separated by "/"; nothing else
 * (attributes, predicates, wildcards, "//") is understood. Without a context
 * element a path is absolute: its first name must be the root element's
 * name ("root/eth" and "/root/eth" both select every eth child of a root
 * element named root). With a context element a path is relative to it
 * ("segment" selects the context's segment children), unless it begins with
 * "/". Matches are numbered from 0 in document order.
 *
 * Missing elements and attributes are not errors: queries give null or an
 * empty text. Texts are copies of the document's bytes after entity decoding.
 *
 * Element pointers stay valid until the document is destroyed or parses
 * another text. One thread at a time; objects share nothing.
 */
class CHXml
{
public:
    /** The only encoding the devices use, and the only one understood. */
    static constexpr int kEncodingUtf8 = 1;

    CHXml();
    virtual ~CHXml();

    CHXml(const CHXml &) = delete;
    CHXml &operator=(const CHXml &) = delete;

    /**
     * Replaces the document by @p text (NUL-terminated), with CR LF and lone
     * CR line ends read as LF and runs of white space collapsed. The
     * declaration's encoding attribute is not consulted.
     * @return true when the text parsed without error; false for a null or
     *         empty text or malformed XML (the document is then empty).
     */
    bool ParseText(const char *text, int encoding = kEncodingUtf8);
    bool ParseText(const QByteArray &text, int encoding = kEncodingUtf8)
    {
        return ParseText(text.constData(), encoding);
    }

    /** The document's first child element, or null. */
    const CHXmlElement *RootElement() const;

    /** The @p index-th element matching @p path (see the class comment), or null. */
    const CHXmlElement *SelectElement(const char *path, const CHXmlElement *context = nullptr,
                                      int index = 0) const;

    /** ElementText() of SelectElement(); empty when there is no such element. */
    QByteArray SelectText(const char *path, const CHXmlElement *context = nullptr, int index = 0) const;

    /** As SelectText(), storing the text in @p text and telling whether it is non-empty. */
    bool SelectText(QByteArray &text, const char *path, const CHXmlElement *context = nullptr,
                    int index = 0) const;

    /** ElementAttribute() of SelectElement(); empty when the element or attribute is missing. */
    QByteArray SelectAttribute(const char *path, const char *name, const CHXmlElement *context = nullptr,
                               int index = 0) const;

    /** Every element matching @p path, or null when nothing matched. */
    CHXmlNodeListPtr SelectNodes(const char *path, const CHXmlElement *context = nullptr) const;

    // Forms taking run-time built paths.
    const CHXmlElement *SelectElement(const QByteArray &path, const CHXmlElement *context = nullptr,
                                      int index = 0) const
    {
        return SelectElement(path.constData(), context, index);
    }
    QByteArray SelectText(const QByteArray &path, const CHXmlElement *context = nullptr, int index = 0) const
    {
        return SelectText(path.constData(), context, index);
    }
    QByteArray SelectAttribute(const QByteArray &path, const char *name, const CHXmlElement *context = nullptr,
                               int index = 0) const
    {
        return SelectAttribute(path.constData(), name, context, index);
    }
    CHXmlNodeListPtr SelectNodes(const QByteArray &path, const CHXmlElement *context = nullptr) const
    {
        return SelectNodes(path.constData(), context);
    }

    /** The value of @p element's first child when that child is a text node
     *  (CDATA included); empty for null, no child or a child of another kind. */
    static QByteArray ElementText(const CHXmlElement *element);

    /** The number of child elements of @p element; 0 for null. */
    static int ChildElementCount(const CHXmlElement *element);
    /** The value of @p element's attribute @p name; empty when either is missing. */
    static QByteArray ElementAttribute(const CHXmlElement *element, const char *name);

    /** The first child element of @p element named @p name; null when either is missing. */
    static const CHXmlElement *ChildElement(const CHXmlElement *element, const char *name);

    /** Number of entries of @p list; 0 for null. */
    static int NodeCount(const CHXmlNodeList *list) { return list ? list->count() : 0; }
    static int NodeCount(const CHXmlNodeListPtr &list) { return NodeCount(list.get()); }

    /** Entry @p index of @p list as an element; null for a null list, an
     *  index out of range or an entry that is not an element. */
    static const CHXmlElement *NodeElement(const CHXmlNodeList *list, int index)
    {
        return list ? list->element(index) : nullptr;
    }
    static const CHXmlElement *NodeElement(const CHXmlNodeListPtr &list, int index)
    {
        return NodeElement(list.get(), index);
    }

    /** Frees @p list now; does nothing for null. */
    static void ReleaseNodeList(CHXmlNodeListPtr &list) { list.reset(); }

private:
    template <class Visitor>
    void evaluate(const char *path, const CHXmlElement *context, Visitor &&visit) const;

    std::unique_ptr<tinyxml2::XMLDocument> m_document;
};

} // namespace KELVOR

#endif
