// Every record codec over hostile replies: documents built from the record's
// own table (every attribute, element text, schedule segment, action list and
// repeated entry it reads) and the simulator's seeded replies, both mutated,
// decoded into record buffers of exactly the given size on the heap, also
// sizes below the record's, so that ASan catches any byte written past it.

#include "mutator.h"

#include "core_base/xml/chxml.h"
#include "params/base_param.h"
#include "params/codec.h"
#include "params/type_table.h"

#include "fields/wire.h"

#include <camsim/simulator.h>
#include <orknet/orknet_codes.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZARIRI;
using namespace ZARIRI::Params;
using ZARIRI::Fields::Conv;
using robust::ExactBuffer;
using robust::Mutator;

namespace {

/** A plausible value for @p field, or a hostile one. */
QByteArray valueFor(const Field &field, Mutator &mutator)
{
    // Half the time the field gets a value picked from robust::hostileValues() instead of a
    // plausible one, so each generated document mixes well-formed and hostile values field by
    // field.
    if (mutator.chance(50))
        return mutator.pick(robust::hostileValues());
    // The plausible value follows the field's conversion, so the codec's parsing path for that
    // kind is reached; any conversion not listed gets a small number from mutator.below(70).
    switch (field.conv) {
    case Conv::Float: return "23.50";
    case Conv::Ipv4: return "192.168.1.64";
    case Conv::Text: return "camera name";
    case Conv::Password: return EncipherText("secret");
    // Mac fields flagged kDashes get the dash-separated form and all others the colon form, so
    // both separators are exercised.
    case Conv::Mac: return field.has(Fields::kDashes) ? "00-1A-2B-3C-4D-5E" : "00:1a:2b:3c:4d:5e";
    case Conv::Hex: return "00ff10ab";
    case Conv::DateTime: return "20260102030405678";
    case Conv::Digits: return "1234567";
    default: return QByteArray::number(mutator.below(70));
    }
}

// Every value placed in an attribute or as element text goes through Params::AppendAttributeValue,
// appended to an empty buffer.
QByteArray escaped(const QByteArray &value)
{
    QByteArray out;
    Params::AppendAttributeValue(out, value);
    return out;
}

/** Wraps @p inner in the elements of the path steps, innermost last. */
QByteArray nest(const QList<QByteArray> &steps, const QByteArray &open, const QByteArray &inner)
{
    // With no steps the inner text is returned without any wrapping.
    if (steps.isEmpty())
        return inner;
    QByteArray text = inner;
    // Wraps from the innermost step outwards, and only the last step's opening tag gets @p open;
    // steps {a, b}, open " x='1'" and inner "t" give "<b x='1'>t</b>" and then "<a><b
    // x='1'>t</b></a>".
    for (int i = steps.size() - 1; i >= 0; --i) {
        const QByteArray head = i == steps.size() - 1 ? steps[i] + open : steps[i];
        text = "<" + head + ">" + text + "</" + steps[i] + ">";
    }
    return text;
}

/** XML for @p element (and its children) below @p parentSteps, as a document fragment. */
QByteArray fragment(const Element &element, bool top, Mutator &mutator, uint32_t channel, uint32_t stream)
{
    // An element without a path falls back to its name as a one-step path.
    QByteArray path = element.path ? QByteArray(element.path) : QByteArray(element.name);
    QList<QByteArray> steps = path.split('/');
    // A top-level path beginning with "root" loses that step because documentFor writes the root
    // element itself; a path that is only "root" keeps it.
    if (top && element.path && steps.size() > 1 && steps.first() == "root")
        steps.removeFirst();
    const bool repeated = element.repeated();
    // Repeated elements get their count plus mutator.below(4) entries, reaching past what the
    // record holds; other elements get one or two entries, the second one a duplicate.
    const uint32_t entries = repeated ? element.count + mutator.below(4) : 1 + mutator.below(2);
    QByteArray out;
    for (uint32_t entry = 0; entry < entries; ++entry) {
        QByteArray attributes, content;
        if (element.select == Select::ById && element.idAttr) {
            // Ids are mostly entry + idBias, so they match what the codec looks for; otherwise an
            // arbitrary 32-bit id tests entries that match nothing.
            const uint32_t id = mutator.chance(80) ? entry + element.idBias : uint32_t(mutator.below(0xFFFFFFFF));
            attributes += " " + QByteArray(element.idAttr) + "='" + QByteArray::number(id) + "'";
            if (element.idAttr2)
                attributes += " " + QByteArray(element.idAttr2) + "='" + QByteArray::number(mutator.below(9)) + "'";
        }
        // Channel-selected elements mostly carry the requested channel in ch, otherwise a small
        // number that may not match it.
        if (element.select == Select::Channel || element.select == Select::ChannelAnd)
            attributes += " ch='" + QByteArray::number(mutator.chance(70) ? channel : mutator.below(9)) + "'";
        // ChannelAnd elements also carry the stream, in the idAttr attribute, mostly matching the
        // requested one.
        if (element.select == Select::ChannelAnd && element.idAttr)
            attributes += " " + QByteArray(element.idAttr) + "='"
                          + QByteArray::number(mutator.chance(70) ? stream : mutator.below(9)) + "'";
        for (const Field &field : element.fields) {
            // Fields that do not decode are left out of the document.
            if (!field.decodes())
                continue;
            // Three placements: kContent becomes the element's own text, kElementText becomes
            // nested child elements along the field's attr path, and every other field becomes an
            // attribute.
            if (field.has(Fields::kContent)) {
                content += escaped(valueFor(field, mutator));
            } else if (field.has(Fields::kElementText)) {
                content += nest(QByteArray(field.attr).split('/'), QByteArray(), escaped(valueFor(field, mutator)));
            } else {
                attributes += " " + QByteArray(field.attr) + "='" + escaped(valueFor(field, mutator)) + "'";
            }
        }
        // Children recurse with top false, so their paths keep every step.
        for (const Element &child : element.children)
            content += fragment(child, false, mutator, channel, stream);
        // Each entry is a whole copy of the wrapped element; the entries are concatenated.
        out += nest(steps, attributes, content);
    }
    return out;
}

/** A reply document holding every element @p elements read. */
QByteArray documentFor(Span<Element> elements, Mutator &mutator, uint32_t channel, uint32_t stream)
{
    QByteArray inside, bare;
    for (const Element &element : elements) {
        // Elements with no path or a path under "root/" go inside the generated root element; all
        // others are collected bare.
        const bool underRoot = !element.path || QByteArray(element.path).startsWith("root/");
        (underRoot ? inside : bare) += fragment(element, true, mutator, channel, stream);
    }
    // When any element lies outside root, the document is only the bare fragments, with no root
    // element and no code 0.
    const QByteArray root = bare.isEmpty() ? "<root>\n<code>0</code>" + inside + "</root>\n" : bare;
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + root;
}

/** The simulator's record name of a get path ("...?get=eth" gives "eth"). */
QString seedName(const char *getPath)
{
    // Takes everything after the first '='; with no '=', indexOf gives -1 and the whole path is
    // returned.
    const QByteArray path(getPath);
    return QString::fromLatin1(path.mid(path.indexOf('=') + 1));
}

TEST(HostileRecords, EveryCodecStaysInsideItsRecord)
{
    camsim::Simulator simulator; // not started: only its seeded replies are used
    // A fixed seed makes every run produce the same documents, so a failure repeats.
    Mutator mutator(0x5EED0010);
    int decodedWhole = 0;
    for (const TypeRow &row : kTypeTable) {
        // Rows that cannot be read are skipped.
        if (!row.canGet())
            continue;
        const RecordKind *layout = row.kind;
        SCOPED_TRACE(row.name);
        CRecordParam param(*layout);
        CBaseParam *codec = &param;
        const bool extended = row.canGetExtended();
        const QByteArray seed = simulator.record(seedName(row.getPath));
        // Extended rows also take the simulator's "deviceinfoxml" reply as the seed for the V2
        // decode.
        const QByteArray extendedSeed = extended ? simulator.record(QStringLiteral("deviceinfoxml")) : QByteArray();

        for (int i = 0; i < 200; ++i) {
            SCOPED_TRACE(i);
            // Channel and stream are mostly taken from mutator.below(4), sometimes 0xFFFFFFFF.
            const uint32_t channel = mutator.chance(80) ? mutator.below(4) : 0xFFFFFFFFu;
            const uint32_t stream = mutator.chance(80) ? mutator.below(4) : 0xFFFFFFFFu;
            // Only extended rows use DecodeV2 with the extended element table, for about half
            // their rounds.
            const bool v2 = extended && mutator.chance(50);
            QByteArray text;
            // About a third of the rounds reuse the simulator's seeded reply when it is not empty;
            // the rest use a generated document.
            if (mutator.chance(30) && !(v2 ? extendedSeed : seed).isEmpty())
                text = v2 ? extendedSeed : seed;
            else
                text = documentFor(v2 ? layout->extended : layout->elements, mutator, channel, stream);
            // Most texts are then mutated, so the parser and the codec also meet broken XML.
            if (mutator.chance(60))
                text = mutator.mutate(text);
            KELVOR::CHXml document;
            document.ParseText(text);

            // Four sizes: exact, a smaller one (0 when the record size is 0), zero, and larger by
            // a value from mutator.below(16).
            const uint32_t sizes[] = {layout->size, layout->size ? mutator.below(layout->size) : 0, 0,
                                      layout->size + mutator.below(16)};
            for (uint32_t size : sizes) {
                ExactBuffer record(size);
                const int32_t result = v2 ? codec->DecodeV2(document, record.data(), size, channel, stream, 0)
                                          : codec->Decode(document, record.data(), size, channel, stream, 0);
                // Any result outside these three codes fails the test, whatever the input.
                EXPECT_TRUE(result == ORKNET_OK || result == ORKNET_ERR_FAILED || result == ORKNET_DEV_NO_RECORD)
                    << result;
                // Only successes into a buffer at least the record's size count as whole decodes.
                if (result == ORKNET_OK && size >= layout->size)
                    ++decodedWhole;
            }
        }
    }
    // At least one whole decode must succeed, so the test cannot pass only through every reply
    // being rejected.
    EXPECT_GT(decodedWhole, 0);
}

} // namespace
