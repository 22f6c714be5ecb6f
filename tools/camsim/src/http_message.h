// HTTP/1.1 request parsing and reply building of the camera simulator.
#ifndef CAMSIM_HTTP_MESSAGE_H
#define CAMSIM_HTTP_MESSAGE_H

#include <camsim/simulator.h>

#include <QByteArray>

namespace camsim {

/** Outcome of looking at the start of a connection's input buffer. */
struct ParseResult {
    enum State {
        NeedMore,   ///< no complete request yet
        Complete,   ///< request filled; consumed bytes taken from the buffer
        Malformed,  ///< answer errorStatus and close the connection
    };
    State state = NeedMore;
    int consumed = 0;
    /** NeedMore with the headers complete: the size of the whole request. */
    int needed = 0;
    int errorStatus = 0;
    bool keepAlive = true;  ///< false for HTTP/1.0 or "Connection: close"
};

/**
 * Looks for one complete request at the start of @p buffer and fills
 * @p request (raw, method, target, path, route, query, data, headers, body).
 * The header end is searched from @p searchFrom on (the caller knows that
 * the bytes before it hold none).
 */
ParseResult parseRequest(const QByteArray &buffer, int maxHeaderBytes, int maxBodyBytes, Request *request,
                         int searchFrom = 0);

/** Splits a request target into path, route and decoded query pairs. */
void splitTarget(const QByteArray &target, Request *request);

/** The reason phrase of a status code. */
QByteArray reasonPhrase(int status);

/** Status line, Content-Type, Content-Length and Connection headers, and the body. */
QByteArray buildReply(int status, const QByteArray &contentType, const QByteArray &body, bool keepAlive);

} // namespace camsim

#endif
