/*
 * Copies a session's connection details for a worker.
 */
#include "workers/session_copy.h"

#include "session/logon_obj.h"

#include <orknet/orknet_codes.h>

namespace ZARIRI {

int32_t CopySession(const CLogonObj *session, QByteArray &authid, QByteArray &host, uint16_t &port)
{
    if (!session)
        return ORKNET_ERR_FAILED;
    // Filled before the authid check, so a failure still overwrites the caller's host and port.
    host = session->hostCopy();
    port = session->port();
    authid = session->authidCopy();
    return authid.isEmpty() ? ORKNET_ERR_FAILED : ORKNET_OK;
}

} // namespace ZARIRI
