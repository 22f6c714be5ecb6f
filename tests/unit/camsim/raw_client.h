// A minimal HTTP client over a raw socket, to drive the simulator in tests
// without any of the library's code.
#ifndef CAMSIM_TEST_RAW_CLIENT_H
#define CAMSIM_TEST_RAW_CLIENT_H

#include <QByteArray>
#include <QList>

class RawClient
{
public:
    RawClient() = default;
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool connectTo(quint16 port);
    bool send(const QByteArray &bytes);
    /** Ends the sending direction: the peer reads end of file. */
    void finishSending();
    /** Reads one reply: headers, then Content-Length body bytes, or until
     *  the peer closes. Empty on time-out or when nothing came. */
    QByteArray readReply(int timeoutMs = 20000);
    /** Reads until @p count bytes came (binary protocols); fewer on time-out. */
    QByteArray readBytes(int count, int timeoutMs = 20000);
    /** True when the peer closed the connection within @p timeoutMs. */
    bool waitClosed(int timeoutMs);
    /** Sizes of the pieces readReply received, in order. */
    const QList<int> &pieces() const { return m_pieces; }
    void close();

private:
    int m_fd = -1;
    QByteArray m_pending;
    QList<int> m_pieces;
};

/** A GET request text as the device clients write it. */
QByteArray getRequest(const QByteArray &target, quint16 port);
/** The target with data= set to the percent-encoded @p xml. */
QByteArray withData(const QByteArray &path, const QByteArray &xml);
/** The body after the header end of @p reply. */
QByteArray bodyOf(const QByteArray &reply);
/** The status code of @p reply, 0 when there is none. */
int statusOf(const QByteArray &reply);
/** The number in root/code of a reply body, or -1. */
qint64 codeOf(const QByteArray &body);
/** The text of root/<element>, or an empty array. */
QByteArray textOf(const QByteArray &body, const char *element);

/** One exchange on a fresh connection; the raw reply. */
QByteArray exchange(quint16 port, const QByteArray &request, int timeoutMs = 20000);

#endif
