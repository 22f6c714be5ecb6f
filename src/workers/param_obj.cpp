#include "workers/param_obj.h"

#include "base/timing.h"
#include "connection/cgi.h"
#include "core_base/xml/chxml.h"
#include "fields/value.h"
#include "params/ability.h"
#include "params/base_param.h"
#include "params/type_table.h"
#include "session/logon_obj.h"
#include "workers/session_copy.h"

#include <orknet/orknet_codes.h>

#include <QDateTime>
#include <QString>

#include <vector>

namespace ZARIRI {

using Params::TypeRow;

namespace {

/** Offset of the body of the reply in @p text, or -1 without an empty line. */
int bodyOffset(const QByteArray &text)
{
    return Cgi::headerEnd(text);
}

/** Parses the body (taken as UTF-8; malformed sequences become U+FFFD). */
bool parseBody(const QByteArray &text, int bodyStart, KELVOR::CHXml &doc)
{
    const QByteArray body = QString::fromUtf8(text.constData() + bodyStart, text.size() - bodyStart).toUtf8();
    return doc.ParseText(body);
}

/** The target of a get of @p path: the row's data (the stream half filled in), or the current time. */
QByteArray getQuery(const Params::RequestData &data, const char *path, const QByteArray &authid, uint32_t stream)
{
    if (!path)
        return QByteArray();
    if (!data.text)
        return Cgi::timeQuery(path, authid, Cgi::kAuthQuerySize);
    QByteArray xml(data.text);
    if (data.streamNumber)
        xml.append(QByteArray::number(stream)).append(data.suffix);
    return Cgi::dataQuery(path, Cgi::percentEncode(xml), authid, Cgi::kAuthQuerySize);
}

/** The record kind @p use of @p type reads or writes; null when it has none. */
const Params::RecordKind *kindOf(uint32_t type, CParamObj::Use use)
{
    const TypeRow *row = Params::findType(type);
    if (!row)
        return nullptr;
    const bool supported = use == CParamObj::Use::Set   ? row->canSet()
                           : use == CParamObj::Use::Get ? row->canGet()
                                                        : row->canGetExtended();
    return supported ? row->kind : nullptr;
}

} // namespace

CParamObj::CParamObj(const CLogonObj *session) : m_session(session) {}

CParamObj::~CParamObj() = default;

bool CParamObj::HasSetPath(uint32_t type)
{
    const TypeRow *row = Params::findType(type);
    return row && row->setPath;
}

int32_t CParamObj::CheckSize(uint32_t type, uint32_t size, Use use)
{
    const Params::RecordKind *kind = kindOf(type, use);
    return kind && size < kind->size ? ORKNET_ERR_PARAM : ORKNET_OK;
}

QByteArray CParamObj::GetTarget(uint32_t type, uint32_t stream, const QByteArray &authid)
{
    const TypeRow *row = Params::findType(type);
    return row && row->getPath ? getQuery(row->data, row->getPathFor(stream), authid, stream) : QByteArray();
}

int32_t CParamObj::copySession(QByteArray &authid, QByteArray &host, uint16_t &port) const
{
    return CopySession(m_session, authid, host, port);
}

int32_t CParamObj::send(const QByteArray &host, uint16_t port, const QByteArray &query)
{
    const int32_t connected = m_connection.connect(host, port, Timing::receiveTimeoutMs());
    if (connected != ORKNET_OK)
        return connected;
    const int32_t sent = m_connection.sendRequest(query, 1, Cgi::kSendTimeoutMs);
    if (sent != ORKNET_OK)
        m_connection.disconnect();
    return sent;
}

int32_t CParamObj::GetConfig(uint32_t type, void *buffer, uint32_t size, uint32_t channel, uint32_t stream)
{
    const TypeRow *row = Params::findType(type);
    if (!row || !row->canGet())
        return ORKNET_ERR_FAILED;
    return runGet(*row, Read::Plain, buffer, size, channel, stream);
}

int32_t CParamObj::GetConfigV2(uint32_t type, void *buffer, uint32_t size, uint32_t channel, uint32_t stream)
{
    const TypeRow *row = Params::findType(type);
    if (!row || !row->canGetExtended())
        return ORKNET_ERR_FAILED;
    return runGet(*row, Read::Extended, buffer, size, channel, stream);
}

int32_t CParamObj::CheckConfig(uint32_t type, const void *buffer, uint32_t size, uint32_t channel, uint32_t stream,
                               uint32_t *description)
{
    QByteArray authid, host;
    uint16_t port = 0;
    if (!buffer || copySession(authid, host, port) != ORKNET_OK || type != ORKNET_CFG_TIME)
        return ORKNET_ERR_FAILED;
    if (CheckSize(type, size, Use::Set) != ORKNET_OK)
        return ORKNET_ERR_PARAM;
    QByteArray body;
    const int32_t encoded = CRecordParam(*Params::findType(type)->kind).Encode(buffer, body, channel, stream);
    if (encoded != ORKNET_OK)
        return encoded;
    const QByteArray query =
        Cgi::authDataQuery("/cgi/network.cgi?check=time", authid, Cgi::percentEncode(body), Cgi::kWriteQuerySize);
    const int32_t connected = m_connection.connect(host, port, Timing::receiveTimeoutMs());
    if (connected != ORKNET_OK)
        return connected;
    KELVOR::CHXml reply;
    const int32_t exchanged =
        m_connection.exchange(query, kSetReplySize, Timing::receiveTimeoutMs(), Cgi::Body::Plain, reply);
    if (exchanged != ORKNET_OK)
        return exchanged;
    const KELVOR::CHXmlElement *describe = reply.SelectElement("root/describe");
    if (describe && description)
        *description = uint32_t(Fields::ReadUnsigned(KELVOR::CHXml::ElementText(describe), 10));
    const KELVOR::CHXmlElement *code = reply.SelectElement("root/code");
    return code ? int32_t(uint32_t(Fields::ReadUnsigned(KELVOR::CHXml::ElementText(code), 10))) : ORKNET_ERR_FAILED;
}

int32_t CParamObj::runGet(const TypeRow &row, Read read, void *buffer, uint32_t size, uint32_t channel,
                          uint32_t stream)
{
    QByteArray authid, host;
    uint16_t port = 0;
    if (!buffer || copySession(authid, host, port) != ORKNET_OK)
        return ORKNET_ERR_FAILED;
    if (CheckSize(row.code, size, read == Read::Extended ? Use::GetV2 : Use::Get) != ORKNET_OK)
        return ORKNET_ERR_PARAM;
    CRecordParam param(*row.kind);
    const QByteArray query = read == Read::Extended ? getQuery(Params::RequestData(), row.extendedPath, authid, stream)
                                                    : GetTarget(row.code, stream, authid);
    const int32_t sent = send(host, port, query);
    if (sent != ORKNET_OK)
        return sent;
    const int32_t result = receiveRecord(
        [&](const KELVOR::CHXml &doc) {
            return read == Read::Plain ? param.Decode(doc, buffer, size, channel, stream, 0)
                                       : param.DecodeV2(doc, buffer, size, channel, stream, 0);
        },
        Answers::Record);
    m_connection.disconnect();
    return result;
}

int32_t CParamObj::receiveRecord(const Decoder &decode, Answers answers)
{
    // Each attempt reads until the reply is whole (its headers and the body
    // its Content-Length announces), the peer closes or the time-out passes,
    // appending to what came before; a reply without a length is decoded
    // again as more of it arrives. A complete reply that does not decode
    // ends the get at once: no more data can come for it.
    std::vector<char> reply(kGetReplySize, '\0');
    const uint32_t timeoutMs = Timing::receiveTimeoutMs();
    uint32_t received = 0;
    int32_t last = ORKNET_ERR_FAILED;
    for (int attempt = 0; attempt < kGetAttempts; ++attempt) {
        // The completeness check sees the whole reply, not only this read.
        const int32_t got = m_connection.receiveReply(reply.data(), kGetReplySize, timeoutMs, received);
        if (got < 1) // the peer closed (or went silent) after what it sent, or sent nothing
            return received > 0 ? last : ORKNET_ERR_NETWORK;
        received += uint32_t(got);
        const QByteArray text = QByteArray::fromRawData(reply.data(), int(received));
        // A read ends at the header end at the earliest: without one, the
        // peer closed, went silent or filled the buffer, and this is no reply.
        const int bodyStart = bodyOffset(text);
        if (bodyStart < 0)
            return ORKNET_ERR_FAILED;
        KELVOR::CHXml doc;
        if (parseBody(text, bodyStart, doc)) {
            // A device that answers a record read with nothing but a code
            // refuses it: its code is the result, and the record stays as it is.
            if (answers == Answers::Record) {
                if (const int32_t refused = Cgi::codeOnlyReply(doc))
                    return refused;
            }
            last = decode(doc);
            if (last == ORKNET_OK || (answers == Answers::Record && last == ORKNET_DEV_NO_RECORD))
                return last;
        } else {
            last = ORKNET_ERR_FAILED;
        }
        if (Cgi::announcedBodyComplete(text.constData(), size_t(text.size())))
            return last;
        if (received >= kGetReplySize)
            return ORKNET_ERR_FAILED;
    }
    return last;
}

int32_t CParamObj::GetCapability(const void *entries, uint32_t length, void *result, uint32_t size,
                                 const char *data)
{
    QByteArray authid, host;
    uint16_t port = 0;
    if (!entries || !length || !result || !size || copySession(authid, host, port) != ORKNET_OK)
        return ORKNET_ERR_FAILED;
    const auto *requests = static_cast<const AbilityRequest *>(entries);
    Params::Ability::Query asked;
    if (!Params::Ability::BuildQuery(requests, length, &asked))
        return ORKNET_ERR_FAILED;
    const QByteArray dataText = data ? Cgi::percentEncode(QByteArray(data))
                                     : QByteArray::number(QDateTime::currentSecsSinceEpoch());
    const QByteArray query = Cgi::abilityQuery(asked.keys, int(asked.channel), int(asked.stream), dataText, authid,
                                               Cgi::kAuthQuerySize);
    // A query cut at its buffer's end would ask something else.
    if (size_t(query.size()) + 1 >= Cgi::kAuthQuerySize)
        return ORKNET_ERR_FAILED;

    const int32_t sent = send(host, port, query);
    if (sent != ORKNET_OK)
        return sent;
    // The answers are read for the stream the query carried. A reply without
    // a record is no answer here.
    const CParamAbility ability;
    const int32_t answer = receiveRecord(
        [&](const KELVOR::CHXml &doc) {
            return ability.DecodeAbilities(doc, result, size, requests, length, asked.stream);
        },
        Answers::Ability);
    m_connection.disconnect();
    return answer;
}

int32_t CParamObj::SetConfig(uint32_t type, const void *buffer, uint32_t size, uint32_t channel, uint32_t stream)
{
    QByteArray authid, host;
    uint16_t port = 0;
    if (!buffer || copySession(authid, host, port) != ORKNET_OK)
        return ORKNET_ERR_FAILED;
    const TypeRow *row = Params::findType(type);
    if (!row || !row->canSet())
        return ORKNET_ERR_FAILED;
    if (CheckSize(type, size, Use::Set) != ORKNET_OK)
        return ORKNET_ERR_PARAM;

    QByteArray body;
    const int32_t encoded = CRecordParam(*row->kind).Encode(buffer, body, channel, stream);
    if (encoded != ORKNET_OK)
        return encoded;
    const QByteArray query =
        Cgi::authDataQuery(row->setPathFor(stream), authid, Cgi::percentEncode(body), Cgi::kWriteQuerySize);
    // A record that does not fit the request is refused: a cut body would
    // reach the device as a different record.
    if (size_t(query.size()) + 1 >= Cgi::kWriteQuerySize
        || size_t(Cgi::getRequest(query, host, port).size()) + 1 >= Cgi::kRequestSize)
        return ORKNET_ERR_FAILED;

    const int32_t sent = send(host, port, query);
    if (sent != ORKNET_OK)
        return sent;
    std::vector<char> reply(kSetReplySize, '\0');
    const int32_t got = m_connection.receiveReply(reply.data(), kSetReplySize, Timing::receiveTimeoutMs());
    m_connection.disconnect();
    if (got < 1)
        return ORKNET_ERR_NETWORK;
    const QByteArray text(reply.data(), got);
    const int bodyStart = bodyOffset(text);
    KELVOR::CHXml doc;
    if (bodyStart < 0 || !parseBody(text, bodyStart, doc))
        return ORKNET_ERR_FAILED;
    bool present = false;
    const int32_t code = Cgi::readCode(doc, &present);
    return present ? code : ORKNET_ERR_FAILED;
}

} // namespace ZARIRI
