#include "documents.h"

#include "params/codec.h"

#include <QList>

using namespace ZARIRI::Params;

namespace fuzz {

namespace {

QByteArray escaped(const QByteArray &value)
{
    QByteArray out;
    AppendAttributeValue(out, value);
    return out;
}

/** @p inner wrapped in the elements of @p steps, the attributes on the innermost. */
QByteArray nest(const QList<QByteArray> &steps, const QByteArray &attributes, const QByteArray &inner)
{
    QByteArray text = inner;
    for (int i = steps.size() - 1; i >= 0; --i) {
        const QByteArray head = i == steps.size() - 1 ? steps[i] + attributes : steps[i];
        text = "<" + head + ">" + text + "</" + steps[i] + ">";
    }
    return text;
}

struct Entry
{
    QByteArray attributes;
    QByteArray content;
};

QByteArray fragment(const Element &element, bool top, const DocumentChoices &choices);

/** One entry of @p element: its attributes and its content. */
Entry entryOf(const Element &element, uint32_t entry, const DocumentChoices &choices)
{
    Entry out;
    if (element.select == Select::ById && element.selectAttr)
        out.attributes += " " + QByteArray(element.selectAttr) + "='"
                          + QByteArray::number(entry + element.idBias - (choices.below(8) == 0 ? 1 : 0)) + "'";
    if (element.select == Select::Channel || element.select == Select::ChannelStream)
        out.attributes += " ch='" + QByteArray::number(choices.below(4) ? choices.channel : choices.below(8)) + "'";
    if (element.select == Select::ChannelStream && element.selectAttr)
        out.attributes += " " + QByteArray(element.selectAttr) + "='"
                          + QByteArray::number(choices.below(4) ? choices.stream : choices.below(8)) + "'";
    for (const Field &field : element.fields) {
        if (!field.decodes())
            continue;
        if (field.conv == Conv::Segments) {
            for (uint32_t s = 0, n = field.width / 8 + choices.below(3); s < n; ++s) {
                out.content += "<segment id='" + QByteArray::number(s) + "'";
                for (const SegmentPart &part : kSegmentParts)
                    out.content += " " + QByteArray(part.attr) + "='" + escaped(choices.value(field)) + "'";
                out.content += " />";
            }
        } else if (field.conv == Conv::Actions) {
            for (uint32_t a = 0, n = field.width / 4 + choices.below(3); a < n; ++a)
                out.content += "<action>" + escaped(choices.value(field)) + "</action>";
        } else if (field.flags & kElementText) {
            out.content += nest(QByteArray(field.attr).split('/'), QByteArray(), escaped(choices.value(field)));
        } else {
            out.attributes += " " + QByteArray(field.attr) + "='" + escaped(choices.value(field)) + "'";
        }
    }
    for (const Element &child : element.children)
        out.content += fragment(child, false, choices);
    return out;
}

QByteArray fragment(const Element &element, bool top, const DocumentChoices &choices)
{
    QList<QByteArray> steps = QByteArray(element.path ? element.path : element.name).split('/');
    if (top && element.path && steps.size() > 1 && steps.first() == "root")
        steps.removeFirst();
    const bool repeated = element.select == Select::Position || element.select == Select::ById;
    const uint32_t entries = repeated ? element.count + choices.below(3) : 1 + choices.below(2);
    QByteArray out;
    for (uint32_t entry = 0; entry < entries; ++entry) {
        const Entry one = entryOf(element, entry, choices);
        out += nest(steps, one.attributes, one.content);
    }
    return out;
}

} // namespace

QByteArray replyDocument(Span<Element> elements, const DocumentChoices &choices)
{
    QByteArray rootAttributes, inside;
    // Elements that name their own root element: one element per name, all
    // their attributes on it (the extended device information is one such).
    QList<QByteArray> bareNames;
    QList<Entry> bare;
    for (const Element &element : elements) {
        const QByteArray path = element.path ? QByteArray(element.path) : QByteArray();
        if (path == "root") {
            // The element is the root itself: its attributes and content go on <root>.
            const Entry one = entryOf(element, 0, choices);
            rootAttributes += one.attributes;
            inside += one.content;
        } else if (path.isEmpty() || path.startsWith("root/")) {
            inside += fragment(element, true, choices);
        } else {
            const Entry one = entryOf(element, 0, choices);
            const int at = bareNames.indexOf(path);
            if (at < 0) {
                bareNames.append(path);
                bare.append(one);
            } else {
                bare[at].attributes += one.attributes;
                bare[at].content += one.content;
            }
        }
    }
    if (!bare.isEmpty()) {
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        for (int i = 0; i < bare.size(); ++i)
            out += nest(bareNames[i].split('/'), bare[i].attributes, bare[i].content) + "\n";
        return out;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root" + rootAttributes + ">\n<code>0</code>\n" + inside
           + "</root>\n";
}

QByteArray plausibleValue(const Field &field, uint32_t salt)
{
    switch (field.conv) {
    case Conv::F: return QByteArray::number(salt % 100) + ".50";
    case Conv::Ip: return "192.168.1." + QByteArray::number(2 + salt % 250);
    case Conv::Text: return "camera " + QByteArray::number(salt);
    case Conv::Pw: return EncipherText("secret" + QByteArray::number(salt));
    case Conv::Mac:
    case Conv::MacKeep: return "00:1a:2b:3c:4d:" + QByteArray::number(salt % 256, 16);
    case Conv::MacDash: return "00-1A-2B-3C-4D-" + QByteArray::number(salt % 256, 16).toUpper();
    case Conv::S:
    case Conv::S10: return QByteArray::number(int(salt % 200) - 100);
    default: return QByteArray::number(salt % 70);
    }
}

} // namespace fuzz
