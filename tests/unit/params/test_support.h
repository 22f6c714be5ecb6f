#ifndef ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H
#define ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H

#include "core_base/xml/chxml.h"
#include "params/base_param.h"
#include "params/registry.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace paramtest {

/** A parsed reply document. */
struct Reply
{
    explicit Reply(const char *xml) { parsed = doc.ParseText(xml); }
    KELVOR::CHXml doc;
    bool parsed = false;
};

/** The bytes of a record, as hex, for readable comparisons. */
template <class T>
std::string hexOf(const T &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record)).toHex().toStdString();
}

/** A copy of a (possibly unaligned) packed field, for the comparison macros. */
template <class T>
T val(T value)
{
    return value;
}

/** The registry's record kind of codec class @p className (a kind that is not built when there is none). */
inline const ZARIRI::Params::RecordKind &kindNamed(const char *className)
{
    const ZARIRI::Params::RecordKind *found = nullptr;
    ZARIRI::Params::ForEachKind([&](const ZARIRI::Params::RecordKind &kind) {
        if (std::strcmp(kind.name, className) == 0)
            found = &kind;
    });
    EXPECT_TRUE(found && found->built) << className;
    static const ZARIRI::Params::RecordKind none = ZARIRI::Params::pending("none");
    return found ? *found : none;
}

template <class T>
T filled(unsigned char byte)
{
    T record;
    std::memset(&record, byte, sizeof record);
    return record;
}

/** The parts of a ScheduleSegment, in the order of its bit-field. */
struct Segment
{
    unsigned on, beginDay, beginHour, beginMinute, beginSecond, beginMillisec;
    unsigned endDay, endHour, endMinute, endSecond, endMillisec, type;
};

/** The packed form of @p s (each part cut to its width). */
inline ScheduleSegment segmentOf(const Segment &s)
{
    struct Part
    {
        unsigned value, shift, bits;
    } const parts[] = {{s.on, 0, 1},           {s.beginDay, 1, 5},     {s.beginHour, 6, 5},
                       {s.beginMinute, 11, 6}, {s.beginSecond, 17, 6}, {s.beginMillisec, 23, 9},
                       {s.endDay, 32, 5},      {s.endHour, 37, 5},     {s.endMinute, 42, 6},
                       {s.endSecond, 48, 6},   {s.endMillisec, 54, 9}, {s.type, 63, 1}};
    uint64_t bits = 0;
    for (const Part &p : parts)
        bits |= (uint64_t(p.value) & ((uint64_t(1) << p.bits) - 1)) << p.shift;
    ScheduleSegment segment;
    for (int i = 0; i < 8; ++i)
        segment.bits[i] = uint8_t(bits >> (8 * i));
    return segment;
}

/** A segment of Monday (day 1) from 08:00 to 18:30, and its attributes in a body after "<segment id='N' ". */
inline const Segment kWorkday{1, 1, 8, 0, 0, 0, 1, 18, 30, 0, 0, 0};
inline const std::string kWorkdayText =
    "on='1' begin_day='1' end_day='1' begin_hour='8' begin_minute='0' begin_second='0' begin_millisec='0' "
    "end_hour='18' end_minute='30' end_second='0' end_millisec='0' type='0' ></segment>\n";

/** The codec of the registry's kind @p className (a kind that fails every call when there is none). */
inline std::unique_ptr<ZARIRI::CBaseParam> codecOf(const char *className)
{
    return std::make_unique<ZARIRI::CRecordParam>(kindNamed(className));
}

/** Decodes the reply @p xml into @p record (its whole size) with the codec of @p className. */
template <class T>
int32_t decodeInto(const char *className, const char *xml, T &record, uint32_t channel = 0, uint32_t stream = 0)
{
    Reply reply(xml);
    EXPECT_TRUE(reply.parsed) << xml;
    return codecOf(className)->Decode(reply.doc, &record, sizeof record, channel, stream, 0);
}

/** The body the codec of @p className writes for @p record (empty when the encode fails). */
template <class T>
std::string bodyOf(const char *className, const T &record, uint32_t channel = 0, uint32_t stream = 0)
{
    QByteArray body;
    EXPECT_EQ(codecOf(className)->Encode(&record, body, channel, stream), ORKNET_OK) << className;
    return body.toStdString();
}

} // namespace paramtest

#endif
