#ifndef ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H
#define ORKNET_TESTS_UNIT_PARAMS_TEST_SUPPORT_H

#include "core_base/xml/chxml.h"

#include <QByteArray>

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

template <class T>
T filled(unsigned char byte)
{
    T record;
    std::memset(&record, byte, sizeof record);
    return record;
}

} // namespace paramtest

#endif
