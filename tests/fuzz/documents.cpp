/*
 * Builds XML reply documents for the fuzzers from element and field descriptions, with variation
 * drawn from DocumentChoices. replyDocument walks the top-level elements and either merges them
 * onto <root>, nests them inside it, or collects them as separate bare top-level elements.
 * fragment repeats an element's entries and wraps each in the element's path steps; entryOf fills
 * one entry's attributes and content and calls fragment again for child elements. plausibleValue
 * gives a typical value for each field conversion.
 */
#include "documents.h"

#include "params/codec.h"

#include <QList>

using namespace ZARIRI::Params;
using ZARIRI::Fields::Conv;

namespace fuzz {

namespace {

// AppendAttributeValue writes into an empty buffer, so the result holds only the escaped value.
QByteArray escaped(const QByteArray &value)
{
    QByteArray out;
    AppendAttributeValue(out, value);
    return out;
}

/** @p inner wrapped in the elements of @p steps, the attributes on the innermost. */
QByteArray nest(const QList<QByteArray> &steps, const QByteArray &attributes, const QByteArray &inner)
{
    // Works from the innermost step outward; steps {a,b} with attributes " x='1'" and inner "t"
    // give "<a><b x='1'>t</b></a>". Empty steps return inner unchanged.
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

// Declared ahead because entryOf calls fragment for child elements, and fragment calls entryOf.
QByteArray fragment(const Element &element, bool top, const DocumentChoices &choices);

QByteArray number(uint32_t value)
{
    return QByteArray::number(value);
}

/** One entry of @p element: its attributes and its content. */
Entry entryOf(const Element &element, uint32_t entry, const DocumentChoices &choices)
{
    Entry out;
    if (element.select == Select::ById && element.idAttr) {
        // Usually the id of this entry, now and then one that names none.
        const uint32_t id = entry + element.idBias - (choices.below(8) == 0 ? 1 : 0);
        if (element.idAttr2) {
            // The id is split across two attributes as quotient and remainder: id 13 with factor 4
            // gives '3' and '1'. A factor of 0 counts as 1.
            const uint32_t factor = element.idFactor ? element.idFactor : 1;
            out.attributes += " " + QByteArray(element.idAttr) + "='" + number(id / factor) + "'";
            out.attributes += " " + QByteArray(element.idAttr2) + "='" + number(id % factor) + "'";
        } else {
            out.attributes += " " + QByteArray(element.idAttr) + "='" + number(id) + "'";
        }
    }
    if (element.select == Select::Channel || element.select == Select::ChannelAnd)
        out.attributes += " ch='" + number(choices.below(4) ? choices.channel : choices.below(8)) + "'";
    if (element.select == Select::ChannelAnd && element.idAttr)
        out.attributes += " " + QByteArray(element.idAttr) + "='"
                          + number(choices.below(4) ? choices.stream : choices.below(8)) + "'";
    for (const Field &field : element.fields) {
        if (!field.decodes() || !field.attr)
            continue;
        const QByteArray value = escaped(choices.value(field));
        // Content fields become text, element-text fields become elements nested along attr split
        // at '/', and any other field becomes an attribute.
        if (field.has(ZARIRI::Fields::kContent))
            out.content += value;
        else if (field.has(ZARIRI::Fields::kElementText))
            out.content += nest(QByteArray(field.attr).split('/'), QByteArray(), value);
        else
            out.attributes += " " + QByteArray(field.attr) + "='" + value + "'";
    }
    for (const Element &child : element.children) {
        if (child.decodes())
            out.content += fragment(child, false, choices);
    }
    return out;
}

QByteArray fragment(const Element &element, bool top, const DocumentChoices &choices)
{
    // At the top level a leading "root" step is dropped because replyDocument already supplies
    // <root>, so "root/a/b" becomes {a,b}.
    QList<QByteArray> steps = QByteArray(element.path ? element.path : element.name).split('/');
    if (top && element.path && steps.size() > 1 && steps.first() == "root")
        steps.removeFirst();
    // An element with a count of 0 lists 4 entries; repeated elements get listed plus below(3)
    // entries, and other elements get 1 plus below(2).
    const uint32_t listed = element.count ? element.count : 4;
    const uint32_t entries = element.repeated() ? listed + choices.below(3) : 1 + choices.below(2);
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
        if (!element.decodes())
            continue;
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
    // Once any bare element exists, the document holds only the bare elements, and whatever was
    // gathered for <root> is left out.
    if (!bare.isEmpty()) {
        QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        for (int i = 0; i < bare.size(); ++i)
            out += nest(bareNames[i].split('/'), bare[i].attributes, bare[i].content) + "\n";
        return out;
    }
    // The root form always starts with <code>0</code> ahead of the elements' content.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root" + rootAttributes + ">\n<code>0</code>\n" + inside
           + "</root>\n";
}

QByteArray plausibleValue(const Field &field, uint32_t salt)
{
    switch (field.conv) {
    case Conv::Float: return QByteArray::number(salt % 100) + ".50";
    case Conv::Ipv4: return "192.168.1." + QByteArray::number(2 + salt % 250);
    case Conv::Text: return "camera " + QByteArray::number(salt);
    case Conv::Password: return EncipherText("secret" + QByteArray::number(salt));
    case Conv::Mac:
        return field.has(ZARIRI::Fields::kDashes) ? "00-1A-2B-3C-4D-" + QByteArray::number(salt % 256, 16).toUpper()
                                                  : "00:1a:2b:3c:4d:" + QByteArray::number(salt % 256, 16);
    case Conv::Signed: return QByteArray::number(int(salt % 200) - 100);
    // Hex pads to twice the width, at most 16 digits, and then cuts to twice the width: width 2
    // with salt 5 gives "0005".
    case Conv::Hex: return QByteArray::number(salt, 16).rightJustified(2 * std::min<int>(field.width, 8), '0').left(2 * field.width);
    case Conv::DateTime: return "20260102030405" + QByteArray::number(100 + salt % 900);
    // Repeats one digit up to 6 times: width 3 with salt 17 gives "777".
    case Conv::Digits: return QByteArray::number(salt % 10).repeated(std::min<int>(field.width, 6));
    case Conv::Minutes: return QByteArray::number(salt % 1440);
    default: return QByteArray::number(salt % 70);
    }
}

} // namespace fuzz
