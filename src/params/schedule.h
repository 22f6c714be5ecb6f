#ifndef ORKNET_PARAMS_SCHEDULE_H
#define ORKNET_PARAMS_SCHEDULE_H

// Shapes that many event and analytics records embed: the schedule of
// ScheduleSegment entries and the list of action ids.

#include "params/layout.h"

#include <orknet/orknet_params.h>

namespace ZARIRI {
namespace Params {

/** The parts of a ScheduleSegment (one 64-bit little-endian bit-field), in the order a body writes them. */
inline constexpr Field kSegmentFields[] = {
    Fields::indexArg("id"),
    Fields::bits("on", Fields::part("on", 0, 8), 0, 1),
    Fields::bits("begin_day", Fields::part("begin_day", 0, 8), 1, 5),
    Fields::bits("end_day", Fields::part("end_day", 0, 8), 32, 5),
    Fields::bits("begin_hour", Fields::part("begin_hour", 0, 8), 6, 5),
    Fields::bits("begin_minute", Fields::part("begin_minute", 0, 8), 11, 6),
    Fields::bits("begin_second", Fields::part("begin_second", 0, 8), 17, 6),
    Fields::bits("begin_millisec", Fields::part("begin_millisec", 0, 8), 23, 9),
    Fields::bits("end_hour", Fields::part("end_hour", 0, 8), 37, 5),
    Fields::bits("end_minute", Fields::part("end_minute", 0, 8), 42, 6),
    Fields::bits("end_second", Fields::part("end_second", 0, 8), 48, 6),
    Fields::bits("end_millisec", Fields::part("end_millisec", 0, 8), 54, 9),
    Fields::bits("type", Fields::part("type", 0, 8), 63, 1),
};
/** The on bit of a segment. */
inline constexpr const Field &kSegmentOn = kSegmentFields[1];

/**
 * @p count ScheduleSegment entries at @p offset: read by position (each
 * entry cleared first, so an absent part reads 0), written with their index
 * as id when their on bit is set: "<segment id='i' on='..' ... type='..' ></segment>\n".
 */
constexpr Element segments(uint16_t offset, uint16_t count)
{
    return element("segment", kSegmentFields, Body::Pair)
        .byPosition(count, uint16_t(sizeof(ScheduleSegment)))
        .at(offset)
        .clearEntry()
        .skipEntryUnless(bitsSet(kSegmentOn));
}

/** One action id: the element's text, read as an unsigned number, written "%d". */
inline constexpr Field kActionFields[] = {
    Fields::number("action", Fields::part("action", 0, 4)).content().writeSigned(),
};

/** @p count action ids (u32) at @p offset, by position: "<action>id</action>\n" each, zeros included. */
constexpr Element actions(uint16_t offset, uint16_t count)
{
    return element("action", kActionFields, Body::Line).byPosition(count, 4).at(offset);
}

} // namespace Params
} // namespace ZARIRI

#endif
