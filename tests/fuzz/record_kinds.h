#ifndef ORKNET_TESTS_FUZZ_RECORD_KINDS_H
#define ORKNET_TESTS_FUZZ_RECORD_KINDS_H

// The record kinds the record targets and their seeds walk: every built kind
// of the library's registry (params/registry.h), so a kind added there is
// fuzzed without a line of fuzzing code. This is the only file that knows
// where the registry lives and how a kind reaches its codec.

#include "fuzz_support.h"

#include "params/base_param.h"
#include "params/registry.h"
#include "params/type_table.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

using ZARIRI::Params::RecordKind;

/** Every kind of the registry the library reads or writes. */
inline const std::vector<const RecordKind *> &recordKinds()
{
    static const std::vector<const RecordKind *> kinds = [] {
        std::vector<const RecordKind *> out;
        ZARIRI::Params::ForEachKind([&out](const RecordKind &kind) {
            if (kind.built)
                out.push_back(&kind);
        });
        return out;
    }();
    return kinds;
}

/** The simulator's records a kind decodes: the get keys ("eth" of "...?get=eth") of its types, extended reads included. */
inline std::vector<std::string> simulatorRecords(const RecordKind &kind)
{
    std::vector<std::string> names;
    for (const ZARIRI::Params::TypeRow &row : ZARIRI::Params::kTypeTable) {
        if (row.kind != &kind)
            continue;
        for (const char *path : {row.getPath, row.getPathStream, row.extendedPath}) {
            const std::string text = path ? path : "";
            const std::size_t key = text.find("get=");
            if (key == std::string::npos)
                continue;
            const std::string name = text.substr(key + 4, text.find('&', key) - key - 4);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    }
    return names;
}

/** The codec the library runs for @p kind. */
inline std::unique_ptr<ZARIRI::CBaseParam> codecOf(const RecordKind &kind)
{
    return std::make_unique<ZARIRI::CRecordParam>(kind);
}

/** The kind named @p name (its codec class), else the one its hash picks (so a mutated name still picks a kind). */
inline const RecordKind &kindNamed(const QByteArray &name)
{
    const std::vector<const RecordKind *> &kinds = recordKinds();
    for (const RecordKind *kind : kinds) {
        if (name == kind->name)
            return *kind;
    }
    return *kinds[hashIndex(name, kinds.size())];
}

/** An input of the record targets: a line naming the kind, @p argumentCount
 *  argument bytes, then the bytes the target reads. */
struct KindInput
{
    const RecordKind *kind = nullptr; ///< null when the input is too short
    const uint8_t *arguments = nullptr;
    const uint8_t *rest = nullptr;
    std::size_t restSize = 0;
};

inline KindInput kindInput(const uint8_t *data, std::size_t size, std::size_t argumentCount)
{
    const Split split = splitFirstLine(data, size);
    if (split.restSize < argumentCount)
        return {};
    return {&kindNamed(split.head), split.rest, split.rest + argumentCount, split.restSize - argumentCount};
}

/** True when some element of @p elements (or below) satisfies @p test. */
template <class Test>
bool anyElement(ZARIRI::Params::Span<ZARIRI::Params::Element> elements, Test &&test)
{
    for (const ZARIRI::Params::Element &element : elements) {
        if (test(element) || anyElement(element.children, test))
            return true;
    }
    return false;
}

/** True when a body of @p kind writes the entry the stream argument names
 *  (its encode fails for a stream beyond the entries). */
inline bool writesStreamEntry(const RecordKind &kind)
{
    return anyElement(kind.elements, [](const ZARIRI::Params::Element &e) {
        return e.write == ZARIRI::Params::Write::StreamEntry;
    });
}

} // namespace fuzz

#endif
