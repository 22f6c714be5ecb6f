// The device side of the CGI programs: sessions, records, operations.
#ifndef CAMSIM_CAMERA_H
#define CAMSIM_CAMERA_H

#include <camsim/simulator.h>

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>

#include <mutex>

namespace camsim {

/** What the camera answers to one request, before any fault. */
struct CgiReply {
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
    /** The client percent-decodes this body, so it may be sent encoded. */
    bool encodable = false;
};

/**
 * True when the client of @p request percent-decodes the reply body: the
 * login, keep-alive and logout exchanges and the act= device operations.
 * Configuration gets and sets (preset_add and tour_add among them), the
 * act= list reads, ability queries, check=time and download_file parse the
 * body as it comes. user_edit is both a device operation and the set of the
 * user record; it counts as the operation.
 */
bool clientDecodesPercent(const Request &request);

class Camera
{
public:
    explicit Camera(const Options &options);

    CgiReply handle(const Request &request);
    /** Login part of a fixed-code fault: opens a session when the digest in
     *  @p data is right and returns its authid (empty otherwise). */
    QByteArray loginOnly(const QByteArray &data);

    void setAccounts(const QList<Account> &accounts);
    QList<Account> accounts() const;
    QStringList sessions() const;
    void dropSessions();

    QStringList recordNames() const;
    QByteArray record(const QString &name) const;
    bool setRecord(const QString &name, const QByteArray &xml);
    void resetStore();

    void setFile(const QString &name, const QByteArray &content);
    QByteArray file(const QString &name) const;
    QList<UploadedFile> uploads() const;

private:
    CgiReply dispatch(const Request &request);

    struct User {
        QString name;
        QString password;
        int group = 0;
    };

    CgiReply handleAuth(const Request &request);
    CgiReply handleAbility(const Request &request);
    CgiReply handleGet(const QString &program, const QString &name);
    CgiReply handleSet(const QString &program, const QString &name, const QByteArray &data);
    CgiReply handleCheck(const QString &program, const QString &name, const QByteArray &data);
    CgiReply handleAction(const QString &program, const QString &name, const Request &request);

    int applySet(const QString &name, const QByteArray &data);
    int upsertItem(const QString &record, const char *element, const QByteArray &data);
    int removeItem(const QString &record, const char *element, const QByteArray &data, const char *key);
    int userAdd(const QByteArray &data);
    int userEdit(const QByteArray &data);
    int userDel(const QByteArray &data);
    int fileAdd(const QString &record, const Request &request);
    int fileDel(const QString &record, const QByteArray &data);
    CgiReply download(const QByteArray &data);
    void rebuildUserRecord();
    void seedRecordsLocked();
    QByteArray newAuthId();
    bool digestMatches(const QByteArray &digest) const;

    const Options m_options;
    mutable std::mutex m_mutex;
    QList<User> m_users;
    QSet<QString> m_sessions;
    QMap<QString, QByteArray> m_records;
    QByteArray m_abilities;
    QMap<QString, QByteArray> m_files;
    QList<UploadedFile> m_uploads;
};

} // namespace camsim

#endif
