#ifndef ORKNET_WORKERS_PARAM_OBJ_H
#define ORKNET_WORKERS_PARAM_OBJ_H

#include "connection/cgi_connection.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace KELVOR {
class CHXml;
}

namespace ZARIRI {

class CLogonObj;

namespace Params {
struct TypeRow;
}

/**
 * The configuration worker: reads or writes one record of a device session
 * by its ORKNET_CFG_ type code, over a connection of its own.
 *
 * Made by an export for one call and destroyed after it. It takes a copy of
 * the session's host, port and authid at the start of each operation and
 * never touches the session's connections, so it runs beside the heartbeat
 * and beside other workers of the same session: it owns one CGI connection.
 */
class CParamObj
{
public:
    /** Reply buffer of a get: the whole reply must fit in it. */
    static constexpr uint32_t kGetReplySize = 0x6000;
    /** Reads of one get reply before it is given up. */
    static constexpr int kGetAttempts = 10;
    /** Reply buffer of a set. */
    static constexpr uint32_t kSetReplySize = 2048;

    /** @p session: the session the call came in on; not owned, may be null. */
    explicit CParamObj(const CLogonObj *session);
    ~CParamObj();

    CParamObj(const CParamObj &) = delete;
    CParamObj &operator=(const CParamObj &) = delete;

    /**
     * Reads the record of @p type into @p buffer.
     * @return ORKNET_OK or ORKNET_DEV_NO_RECORD (the buffer filled as the
     *         device's reply says); ORKNET_ERR_PARAM for a size below the
     *         record's; ORKNET_ERR_FAILED (null buffer, no session or authid,
     *         a type without a read or whose record is not supported, a reply
     *         that is not a record); ORKNET_ERR_NETWORK.
     */
    int32_t GetConfig(uint32_t type, void *buffer, uint32_t size, uint32_t channel, uint32_t stream);

    /**
     * Writes the record of @p type from @p buffer.
     * @return the device's reply code (0 on success); ORKNET_ERR_PARAM for a
     *         size below the record's; ORKNET_ERR_FAILED (as GetConfig, and
     *         for a reply without root/code); ORKNET_ERR_NETWORK.
     */
    int32_t SetConfig(uint32_t type, const void *buffer, uint32_t size, uint32_t channel, uint32_t stream);

    /** The extended read of the types that have one (ORKNET_CFG_DEVICEINFO). Results as GetConfig. */
    int32_t GetConfigV2(uint32_t type, void *buffer, uint32_t size, uint32_t channel, uint32_t stream);

    /**
     * Asks the device to check the record of @p type in @p buffer without
     * applying it (only ORKNET_CFG_TIME can be checked).
     * @param description (out, may be null) root/describe of the reply, when
     *        it has one: the device's number for what it found.
     * @return root/code of the reply (0: the record is valid); ORKNET_ERR_PARAM
     *         for a size below the record's; ORKNET_ERR_FAILED (null buffer, no
     *         session or authid, another type, a reply without root/code);
     *         ORKNET_ERR_NETWORK.
     */
    int32_t CheckConfig(uint32_t type, const void *buffer, uint32_t size, uint32_t channel, uint32_t stream,
                        uint32_t *description);

    /**
     * Fetches the record of each export code in @p codes (up to @p count of
     * them, or to an entry 0xFFFFFFFF) on one connection and writes it to its
     * file (workers/param_export.h). @p selector non-zero fetches the
     * extended RTMP record for code 80.
     * @return ORKNET_OK; ORKNET_ERR_FILE when a file could not be written
     *         (the others were); ORKNET_ERR_FAILED (null codes, a negative
     *         count, no session or authid, a code the export does not know:
     *         the export stops there, keeping the files written before it;
     *         a reply without an empty line); ORKNET_ERR_NETWORK.
     */
    int32_t ExportConfig(const uint32_t *codes, int32_t count, uint32_t selector);

    /** True when @p type has a set path (a set of any other type sends nothing). */
    static bool HasSetPath(uint32_t type);

    /**
     * Asks the device for the abilities of the @p length / 4 AbilityRequest
     * entries at @p entries (the channel and stream of the last one are
     * sent) and lays the answers into @p result (@p size bytes) in request
     * order. @p data, when not null, is sent percent-encoded as the query's
     * data, else the current Unix time.
     * @return ORKNET_OK; ORKNET_ERR_FAILED (null or empty arguments, no
     *         session or authid, an id without a key or a query too long
     *         for its buffer, in which cases nothing is sent; an answer that
     *         does not fit in @p size); ORKNET_ERR_NETWORK; the device's code.
     */
    int32_t GetCapability(const void *entries, uint32_t length, void *result, uint32_t size, const char *data);

    /** The three operations, for CheckSize(). */
    enum class Use { Get, Set, GetV2 };

    /**
     * ORKNET_ERR_PARAM when @p type supports @p use and @p size is below the
     * packed size of its record; ORKNET_OK otherwise (also for the types the
     * operation refuses for other reasons).
     */
    static int32_t CheckSize(uint32_t type, uint32_t size, Use use);

    /**
     * The request target of a get of @p type: path (by @p stream for the
     * types that choose it), then "&data=" with the current Unix time or the
     * type's query (percent-encoded), then "&auth=" and @p authid. Empty for
     * a type without a get.
     */
    static QByteArray GetTarget(uint32_t type, uint32_t stream, const QByteArray &authid);

private:
    enum class Read { Plain, Extended };

    /** Copies host, port and authid from the session; ORKNET_ERR_FAILED
     *  without a session or an authid. */
    int32_t copySession(QByteArray &authid, QByteArray &host, uint16_t &port) const;
    /** Connects to the device and sends the GET text of @p query. */
    int32_t send(const QByteArray &host, uint16_t port, const QByteArray &query);
    /** Decodes a parsed reply into the caller's buffer: a result code. */
    using Decoder = std::function<int32_t(const KELVOR::CHXml &)>;
    /** What a reply of a get may end with besides ORKNET_OK. */
    enum class Answers {
        Record,  ///< a reply of nothing but a code is that code; ORKNET_DEV_NO_RECORD is an answer
        Ability, ///< only what the decode accepts (it reads a device's code itself)
    };
    /** The multi-read receive of a get reply, decoded by @p decode until it gives ORKNET_OK. */
    int32_t receiveRecord(const Decoder &decode, Answers answers);
    int32_t runGet(const Params::TypeRow &row, Read read, void *buffer, uint32_t size, uint32_t channel,
                   uint32_t stream);

    const CLogonObj *m_session;
    CCgiConnection m_connection;
};

} // namespace ZARIRI

#endif
