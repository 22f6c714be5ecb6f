#include "params/ability.h"

#include "fields/value.h"

#include <orknet/orknet_codes.h>

#include <cstring>
#include <vector>

namespace ZARIRI {

namespace Params {
namespace Ability {

const char *KeyOf(uint16_t id)
{
    for (const Key &key : kKeys) {
        if (key.id == id)
            return key.name;
    }
    return nullptr;
}

Shape ShapeOf(uint16_t id)
{
    switch (id) {
    case 1: return Shape::Resolutions;
    case 2: return Shape::Encoders;
    case 3: return Shape::SizesOfStream;
    case 12: return Shape::ColorsOfProfile;
    case 100: return Shape::RangeOfStream;
    default: break;
    }
    if (!KeyOf(id))
        return Shape::None;
    // The others take one of three item sizes: a list value, a range or a signed value.
    switch (ORKNET_AbilityItemSize(id)) {
    case sizeof(AbilityRange): return Shape::Range;
    case sizeof(AbilityNumber):
        return (id >= 213 && id <= 215) || id >= 300 ? Shape::Signed : Shape::List;
    default: return Shape::None;
    }
}

bool BuildQuery(const AbilityRequest *entries, uint32_t length, Query *query)
{
    Query built;
    for (uint32_t i = 0; entries && i < length / sizeof(AbilityRequest); ++i) {
        const AbilityRequest &entry = entries[i];
        const char *key = KeyOf(entry.id);
        if (!key)
            return false;
        if (!built.keys.isEmpty())
            built.keys.append(',');
        built.keys.append(key);
        built.channel = entry.channel;
        built.stream = entry.stream;
    }
    *query = built;
    return true;
}

} // namespace Ability
} // namespace Params

namespace {

using KELVOR::CHXml;
using KELVOR::CHXmlElement;
using Params::Ability::Shape;

/** A device number in base 10, as a u32 (C conversion: no digits give 0). */
uint32_t number10(const QByteArray &text)
{
    return uint32_t(Fields::ReadUnsigned(text, 10));
}

bool attributeIs(const CHXmlElement *node, const char *name, uint32_t expected)
{
    const QByteArray value = CHXml::ElementAttribute(node, name);
    return !value.isEmpty() && number10(value) == expected;
}

/** The elements at @p path, in document order (under @p context when given). */
std::vector<const CHXmlElement *> nodesAt(const CHXml &doc, const QByteArray &path,
                                          const CHXmlElement *context = nullptr)
{
    std::vector<const CHXmlElement *> found;
    const auto nodes = doc.SelectNodes(path, context);
    for (int i = 0; i < CHXml::NodeCount(nodes); ++i)
        found.push_back(CHXml::NodeElement(nodes, i));
    return found;
}

/** The children @p child of the nodes at @p path whose attribute @p name is @p value. */
std::vector<const CHXmlElement *> childrenOfMatching(const CHXml &doc, const QByteArray &path, const char *name,
                                                     uint32_t value, const char *child)
{
    std::vector<const CHXmlElement *> found;
    for (const CHXmlElement *list : nodesAt(doc, path)) {
        if (!attributeIs(list, name, value))
            continue;
        for (const CHXmlElement *node : nodesAt(doc, child, list))
            found.push_back(node);
    }
    return found;
}

/** The nodes the answer of @p key (of @p shape) is read from. */
std::vector<const CHXmlElement *> answerNodes(const CHXml &doc, Shape shape, const QByteArray &key, uint32_t stream)
{
    const QByteArray root = "root/";
    switch (shape) {
    case Shape::List: return nodesAt(doc, root + key + "list/" + key);
    case Shape::Range:
    case Shape::Signed: return nodesAt(doc, root + key);
    case Shape::RangeOfStream: {
        std::vector<const CHXmlElement *> found;
        for (const CHXmlElement *node : nodesAt(doc, root + key)) {
            if (attributeIs(node, "stream", stream))
                found.push_back(node);
        }
        return found;
    }
    case Shape::Resolutions: return nodesAt(doc, root + key + "list/res");
    case Shape::Encoders: return nodesAt(doc, root + key + "list/venc");
    case Shape::SizesOfStream: return childrenOfMatching(doc, root + key + "list", "stream", stream, "res");
    case Shape::ColorsOfProfile: return childrenOfMatching(doc, root + key + "list", "profile", stream, "color");
    case Shape::None: break;
    }
    return {};
}

void put16(uint8_t *p, uint32_t value)
{
    Fields::StoreInt(p, 2, value);
}

void put32(uint8_t *p, uint32_t value)
{
    Fields::StoreInt(p, 4, value);
}

/** The values of the @p child children of @p node into @p slots of one byte (0xFF where none). */
void fillSlots(const CHXml &doc, const CHXmlElement *node, const char *child, uint8_t *slots, std::size_t count)
{
    std::memset(slots, 0xFF, count);
    const std::vector<const CHXmlElement *> values = nodesAt(doc, child, node);
    for (std::size_t i = 0; i < values.size() && i < count; ++i) // more than the slots: the first ones
        slots[i] = uint8_t(number10(CHXml::ElementText(values[i])));
}

/** Writes the item of @p node at @p item (the item's size of @p shape). */
void writeItem(const CHXml &doc, Shape shape, const CHXmlElement *node, uint8_t *item)
{
    switch (shape) {
    case Shape::List:
    case Shape::Signed: // the signed value's bits as C's conversion leaves them
        put32(item, shape == Shape::Signed ? uint32_t(int32_t(Fields::ReadSigned(CHXml::ElementText(node), 10)))
                                           : number10(CHXml::ElementText(node)));
        break;
    case Shape::Range:
    case Shape::RangeOfStream:
        put32(item + offsetof(AbilityRange, min), number10(CHXml::ElementAttribute(node, "min")));
        put32(item + offsetof(AbilityRange, max), number10(CHXml::ElementAttribute(node, "max")));
        break;
    case Shape::Resolutions:
    case Shape::SizesOfStream: // the same two sizes first; a resolution's other bytes are left
        put16(item + offsetof(AbilitySize, width), number10(CHXml::ElementAttribute(node, "width")));
        put16(item + offsetof(AbilitySize, height), number10(CHXml::ElementAttribute(node, "height")));
        break;
    case Shape::Encoders:
        put16(item + offsetof(AbilityEncoder, encodetype), number10(CHXml::ElementAttribute(node, "encodetype")));
        fillSlots(doc, node, "bitratetype", item + offsetof(AbilityEncoder, bitratetype),
                  sizeof(AbilityEncoder::bitratetype));
        fillSlots(doc, node, "profile", item + offsetof(AbilityEncoder, profile), sizeof(AbilityEncoder::profile));
        break;
    case Shape::ColorsOfProfile: {
        const QByteArray text = CHXml::ElementText(node);
        if (!text.isEmpty()) // an empty colour keeps the item
            put32(item, number10(text));
        break;
    }
    case Shape::None: break;
    }
}

} // namespace

int32_t CParamAbility::DecodeAbilities(const CHXml &doc, void *result, uint32_t size, const AbilityRequest *entries,
                                       uint32_t length, uint32_t stream) const
{
    if (!entries || !result)
        return ORKNET_ERR_FAILED;
    if (length < sizeof(AbilityRequest))
        return ORKNET_OK;
    // A refusal (a lost session, an unknown key ...) is the device's code, not an empty answer.
    const CHXmlElement *code = doc.SelectElement("root/code");
    if (code) {
        const int32_t value = int32_t(Fields::ReadSigned(CHXml::ElementText(code), 10));
        if (value != ORKNET_OK)
            return value;
    }
    auto *out = static_cast<uint8_t *>(result);
    uint32_t used = 0;
    for (uint32_t i = 0; i < length / sizeof(AbilityRequest); ++i) {
        const uint16_t id = entries[i].id;
        const Shape shape = Params::Ability::ShapeOf(id);
        const uint32_t itemSize = ORKNET_AbilityItemSize(id);
        if (shape == Shape::None || itemSize == 0)
            continue;
        const std::vector<const CHXmlElement *> nodes =
            answerNodes(doc, shape, Params::Ability::KeyOf(id), stream);
        const uint64_t need = 4 + uint64_t(nodes.size()) * itemSize;
        if (used + need > size)
            return ORKNET_ERR_FAILED;
        put32(out + used, uint32_t(nodes.size()));
        used += 4;
        for (const CHXmlElement *node : nodes) {
            writeItem(doc, shape, node, out + used);
            used += itemSize;
        }
    }
    return ORKNET_OK;
}

} // namespace ZARIRI
