/*
 * Parses, prints and merges tinyxml2 documents for the simulator's record store, and builds the
 * fixed code reply. parseXml and printXml wrap the stored text. mergeElement applies a set body to
 * a stored element, recursing through replaceText and the childrenNamed lookups. sameInstance
 * compares the numeric ch, id and stream attributes of two elements. printXml writes only the root
 * element, so anything outside it gives way to a fixed declaration.
 */
#include "xml_util.h"

#include <QList>

#include <cstdlib>
#include <cstring>

namespace camsim {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

std::unique_ptr<XMLDocument> parseXml(const QByteArray &text)
{
    // Entities are processed and whitespace is kept, so text with leading or repeated spaces
    // survives a round trip through printXml.
    auto doc = std::make_unique<XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    // A document that parses but has no root element, such as one holding only a declaration, is
    // rejected too.
    if (doc->Parse(text.constData(), size_t(text.size())) != tinyxml2::XML_SUCCESS || !doc->RootElement())
        return nullptr;
    return doc;
}

QByteArray printXml(const XMLDocument &doc)
{
    // Not compact, so nested elements are printed indented on lines of their own.
    tinyxml2::XMLPrinter printer(nullptr, false);
    const XMLElement *root = doc.RootElement();
    if (root)
        root->Accept(&printer);
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + QByteArray(printer.CStr()) + '\n';
}

QByteArray attribute(const XMLElement *element, const char *name, const QByteArray &fallback)
{
    // A null element yields the fallback, just as a missing attribute does.
    const char *value = element ? element->Attribute(name) : nullptr;
    return value ? QByteArray(value) : fallback;
}

bool sameInstance(const XMLElement *stored, const XMLElement *update)
{
    static const char *const keys[] = {"ch", "id", "stream"};
    for (const char *key : keys) {
        const char *a = stored->Attribute(key);
        const char *b = update->Attribute(key);
        // Values are read with base 0, so "0x10" and "16" compare equal. A key missing on either
        // side does not count against the match, so two elements with none of the keys are always
        // the same instance.
        if (a && b && std::strtoul(a, nullptr, 0) != std::strtoul(b, nullptr, 0))
            return false;
    }
    return true;
}

namespace {

QList<XMLElement *> childrenNamed(XMLElement *parent, const char *name)
{
    QList<XMLElement *> list;
    for (XMLElement *e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name))
        list.append(e);
    return list;
}

QList<const XMLElement *> childrenNamed(const XMLElement *parent, const char *name)
{
    QList<const XMLElement *> list;
    for (const XMLElement *e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name))
        list.append(e);
    return list;
}

bool hasElementChildren(const XMLElement *e)
{
    return e->FirstChildElement() != nullptr;
}

// Only the first text node of update is copied. All text nodes of target are removed first, and
// the copy becomes target's first child, ahead of any element children.
void replaceText(XMLElement *target, const XMLElement *update)
{
    const XMLNode *source = nullptr;
    for (const XMLNode *n = update->FirstChild(); n; n = n->NextSibling()) {
        if (n->ToText()) {
            source = n;
            break;
        }
    }
    if (!source) {
        // When update has no text, target's text is cleared only if neither side has child
        // elements, so an update that carries only child elements leaves the stored text alone.
        if (!hasElementChildren(update) && !hasElementChildren(target)) {
            // an empty element clears the text (e.g. an emptied OSD title)
            for (XMLNode *n = target->FirstChild(); n;) {
                XMLNode *next = n->NextSibling();
                if (n->ToText())
                    target->DeleteChild(n);
                n = next;
            }
        }
        return;
    }
    for (XMLNode *n = target->FirstChild(); n;) {
        XMLNode *next = n->NextSibling();
        if (n->ToText())
            target->DeleteChild(n);
        n = next;
    }
    XMLNode *copy = source->ShallowClone(target->GetDocument());
    target->InsertFirstChild(copy);
}

} // namespace

void mergeElement(XMLElement *target, const XMLElement *update)
{
    // Attributes are set one by one, so attributes that only target carries are kept.
    for (const tinyxml2::XMLAttribute *a = update->FirstAttribute(); a; a = a->Next())
        target->SetAttribute(a->Name(), a->Value());
    replaceText(target, update);

    // Names are collected once each, in first-seen order, so every group of same-named children is
    // handled once even when its members are not adjacent.
    QList<QByteArray> names;
    for (const XMLElement *c = update->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (!names.contains(QByteArray(c->Name())))
            names.append(QByteArray(c->Name()));
    }
    for (const QByteArray &name : names) {
        const QList<const XMLElement *> incoming = childrenNamed(update, name.constData());
        QList<XMLElement *> stored = childrenNamed(target, name.constData());
        if (name == "venc") {
            for (const XMLElement *in : incoming) {
                XMLElement *match = nullptr;
                for (XMLElement *s : stored) {
                    // The loop does not stop at a hit, so when several stored venc share a
                    // streamid the last one is merged. A missing streamid compares as empty and so
                    // matches another missing one.
                    if (attribute(s, "streamid") == attribute(in, "streamid"))
                        match = s;
                }
                if (match)
                    mergeElement(match, in);
                else
                    target->InsertEndChild(in->DeepClone(target->GetDocument()));
            }
        } else if (incoming.size() == 1 && stored.size() == 1) {
            // Example: update <a><b x='1'/></a> on stored <a><b x='0' y='2'/></a> merges into the
            // stored b, giving x='1' y='2'.
            mergeElement(stored.first(), incoming.first());
        } else {
            // Counts that differ, such as two incoming against one stored, replace the whole
            // group. The copies go to the end of target, after its other children.
            for (XMLElement *s : stored)
                target->DeleteChild(s);
            for (const XMLElement *in : incoming)
                target->InsertEndChild(in->DeepClone(target->GetDocument()));
        }
    }
}

QByteArray codeReply(qint64 code, const QByteArray &extraElements)
{
    // extraElements is inserted verbatim between the code element and the closing root tag.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><code>" + QByteArray::number(code) + "</code>"
           + extraElements + "</root>\n";
}

} // namespace camsim
