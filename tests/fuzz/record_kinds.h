#ifndef ORKNET_TESTS_FUZZ_RECORD_KINDS_H
#define ORKNET_TESTS_FUZZ_RECORD_KINDS_H

// The record kinds the record targets and their seeds walk: every kind listed
// in the library's list of record layouts, so a kind added there is fuzzed
// without a line of fuzzing code. This is the only file that knows where
// that list lives and how a kind reaches its codec; re-point it when the
// list changes form.

#include "fuzz_support.h"

#include "params/base_param.h"
#include "params/device_records.h"
#include "params/record_layouts.h"
#include "params/type_table.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

struct RecordKind
{
    const ZARIRI::Params::RecordLayout *layout;
    /** Elements of the kind's extended read (DecodeV2); empty when it has none. */
    ZARIRI::Params::Span<ZARIRI::Params::Element> extended;
    /** The simulator's records this kind decodes (its get keys), extended forms included. */
    std::vector<std::string> simulatorRecords;
};

inline const std::vector<RecordKind> &recordKinds()
{
    static const std::vector<RecordKind> kinds = [] {
        using namespace ZARIRI::Params;
        std::vector<RecordKind> out;
        for (const RecordLayout *layout : kRecordLayouts) {
            RecordKind kind{layout, {}, {}};
            if (layout == &Device::kDeviceInfo) {
                kind.extended = Device::kDeviceInfoExtended.decode;
                kind.simulatorRecords.push_back("deviceinfoxml");
            }
            for (const TypeRow &row : kTypeTable) {
                if (row.layout() != layout || !row.getPath)
                    continue;
                const std::string path = row.getPath;
                const std::string key = path.substr(path.find('=') + 1);
                if (std::find(kind.simulatorRecords.begin(), kind.simulatorRecords.end(), key)
                    == kind.simulatorRecords.end())
                    kind.simulatorRecords.push_back(key);
            }
            out.push_back(kind);
        }
        return out;
    }();
    return kinds;
}

/** The codec the library would use for @p kind (a table codec when no class is named for it). */
inline std::unique_ptr<ZARIRI::CBaseParam> codecOf(const RecordKind &kind)
{
    std::unique_ptr<ZARIRI::CBaseParam> codec = ZARIRI::CreateParam(kind.layout->className);
    if (!codec)
        codec = std::make_unique<ZARIRI::CTableParam>(*kind.layout);
    return codec;
}

/** The kind named @p className, else the one its hash picks (so a mutated name still picks a kind). */
inline const RecordKind &kindNamed(const QByteArray &className)
{
    const std::vector<RecordKind> &kinds = recordKinds();
    for (const RecordKind &kind : kinds) {
        if (className == kind.layout->className)
            return kind;
    }
    return kinds[hashIndex(className, kinds.size())];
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

} // namespace fuzz

#endif
