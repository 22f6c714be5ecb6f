#ifndef ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H
#define ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H

#include "core_base/xml/chxml.h"
#include "params/registry.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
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

} // namespace paramtest

#endif
