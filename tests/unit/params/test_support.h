#ifndef ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H
#define ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H

#include "core_base/xml/chxml.h"
#include "params/base_param.h"
#include "params/registry.h"

#include <orknet/orknet_codes.h>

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

template <class T>
T filled(unsigned char byte)
{
    T record;
    std::memset(&record, byte, sizeof record);
    return record;
}

/** The codec of the registry's kind @p className (a kind that fails every call when there is none). */
inline std::unique_ptr<ZARIRI::CBaseParam> codecOf(const char *className)
{
    const ZARIRI::Params::RecordKind *found = nullptr;
    ZARIRI::Params::ForEachKind([&](const ZARIRI::Params::RecordKind &kind) {
        if (std::strcmp(kind.name, className) == 0)
            found = &kind;
    });
    EXPECT_TRUE(found && found->built) << className;
    static const ZARIRI::Params::RecordKind none = ZARIRI::Params::pending("none");
    return std::make_unique<ZARIRI::CRecordParam>(found ? *found : none);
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
