#ifndef ORKNET_PARAMS_ABILITY_H
#define ORKNET_PARAMS_ABILITY_H

// The capability query: the keys of the abilities a device answers for, and
// the answer record that lays the device's answers into the caller's result
// buffer (layout in include/orknet/orknet_params_media.h).

#include "params/base_param.h"

#include <orknet/orknet_params.h>

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {
namespace Params {
namespace Ability {

/** An ability id and the key that names it in a query. */
struct Key
{
    uint16_t id;
    const char *name;
};

// clang-format off
inline constexpr Key kKeys[] = {
    {1, "vi"}, {2, "venc"}, {3, "res"}, {4, "sample"}, {5, "awb"}, {6, "ae"}, {7, "aenc"}, {8, "adec"},
    {9, "ain"}, {10, "shutter"}, {11, "photometry"}, {12, "color"}, {13, "wdr"}, {14, "hdr"}, {15, "blc"},
    {16, "stabilize"}, {17, "nuc_mode"}, {18, "slow_shutter"}, {19, "gamma"}, {20, "img_profile"},
    {21, "icr_mode"}, {22, "iris_mode"}, {23, "dis"}, {24, "ldc"}, {25, "digital_zoom"}, {26, "af"},
    {27, "wdr_type"}, {28, "ir_bright_enable"}, {29, "hnr_mode"},
    {100, "vbitrate"}, {101, "framerate"}, {102, "gov"}, {103, "quality"}, {104, "gain"}, {105, "saturation"},
    {106, "contrast"}, {107, "brightness"}, {108, "sharpness"}, {109, "nr"}, {110, "defog"}, {111, "hue"},
    {112, "ir_brightness"}, {113, "white_brightness"}, {115, "recommend_vbitrate"},
    {200, "max_res"}, {201, "max_preset"}, {202, "max_scan"}, {203, "max_tour"}, {204, "max_track"},
    {205, "max_group"}, {206, "max_mask"}, {213, "min_ai_face_pixel"}, {214, "max_ai_face_pixel"},
    {215, "img_ae_flicker"},
    {300, "ai_vg"}, {301, "ai_region"}, {302, "ai_face"}, {303, "ai_pv"}, {304, "ai_face_recognition"},
    {305, "ai_pet"},
};
// clang-format on

/** The key of ability @p id; null for an id the devices do not answer (114, 207-212 ...). */
const char *KeyOf(uint16_t id);

/** The shape of the answer to an ability, as laid into the result buffer. */
enum class Shape : uint8_t {
    None,          ///< nothing is stored
    List,          ///< texts of root/<key>list/<key>: AbilityNumber each
    Range,         ///< root/<key> nodes, min and max: AbilityRange each
    RangeOfStream, ///< as Range, only nodes whose stream is the query's
    Signed,        ///< texts of root/<key>: AbilitySigned each
    Resolutions,   ///< root/vilist/res: AbilityResolution each
    Encoders,      ///< root/venclist/venc: AbilityEncoder each
    SizesOfStream, ///< res children of root/reslist nodes whose stream is the query's: AbilitySize each
    ColorsOfProfile, ///< color children of root/colorlist nodes whose profile is the query's stream: AbilityNumber each
};

Shape ShapeOf(uint16_t id);

/** What a query asks: the keys joined by ",", the channel and stream of the last entry. */
struct Query
{
    QByteArray keys;
    uint32_t channel = 0;
    uint32_t stream = 0;
};

/**
 * The query of the @p length / 4 entries at @p entries (a remainder is
 * ignored; fewer than 4 bytes ask for nothing, on channel 0 and stream 0).
 * @return false, with @p query unchanged, when an entry's id has no key.
 */
bool BuildQuery(const AbilityRequest *entries, uint32_t length, Query *query);

} // namespace Ability
} // namespace Params

/**
 * The answer record of the capability query. It is not a table record: its
 * result is a list of answers, one per request entry, laid out by their
 * shapes. It cannot be written (Encode fails, as the base).
 */
class CParamAbility : public CBaseParam
{
public:
    /**
     * Reads the answers to the @p length / 4 entries at @p entries from the
     * reply @p doc into @p result: for each entry in order whose id has an
     * answer shape, a u32 count n and n items (ORKNET_AbilityItemSize()).
     * Answers that depend on a stream are read for @p stream, the stream the
     * query carried. Nothing is written beyond @p size bytes.
     *
     * @return ORKNET_OK; ORKNET_ERR_FAILED for a null @p entries or
     *         @p result, or when an answer does not fit in @p size bytes
     *         (the answers before it are written); the device's code when
     *         the reply carries a root/code other than 0.
     */
    int32_t DecodeAbilities(const KELVOR::CHXml &doc, void *result, uint32_t size, const AbilityRequest *entries,
                            uint32_t length, uint32_t stream) const;
};

} // namespace ZARIRI

#endif
