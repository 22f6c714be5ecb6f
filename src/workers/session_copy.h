#ifndef ORKNET_WORKERS_SESSION_COPY_H
#define ORKNET_WORKERS_SESSION_COPY_H

#include <QByteArray>

#include <cstdint>

namespace ZARIRI {

class CLogonObj;

/**
 * What a worker takes from its session at the start of an operation: copies
 * of the host, the port and the authid.
 * @return ORKNET_OK; ORKNET_ERR_FAILED without a session or an authid (the
 *         session is not logged in).
 */
int32_t CopySession(const CLogonObj *session, QByteArray &authid, QByteArray &host, uint16_t &port);

} // namespace ZARIRI

#endif
