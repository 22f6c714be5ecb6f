/*
 * Simulates a camera's CGI interface over an in-memory store of named XML records and files, all
 * guarded by one mutex. handle() sends each request through dispatch(), which checks the path, the
 * program and the session id and then routes by the first query key: get and set read or merge
 * records, check validates a time, act runs an operation, and auth.cgi logs in and out. Accounts
 * live in m_users and are copied into the "user" record by rebuildUserRecord() after each change.
 * Operations edit a record by parsing it, changing the tree and printing it back into the store.
 */
#include "camera.h"

#include "seed.h"
#include "xml_util.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdlib>

namespace camsim {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Only the body is set; status and content type keep CgiReply's defaults.
CgiReply xmlReply(const QByteArray &body)
{
    CgiReply reply;
    reply.body = body;
    return reply;
}

// The body is the XML codeReply builds for the code and its extra text.
CgiReply codeOnly(qint64 code, const QByteArray &extra = QByteArray())
{
    return xmlReply(codeReply(code, extra));
}

CgiReply unsupported()
{
    // Unknown programs, verbs and names get the unsupported code in the body and HTTP status 404.
    CgiReply reply = xmlReply(codeReply(kCodeUnsupported));
    reply.status = 404;
    return reply;
}

/** The first element @p name below the root of @p data, or null. */
const XMLElement *requestElement(const XMLDocument *doc, const char *name)
{
    // A request whose root element is not named root is treated as if the element were missing.
    if (!doc || qstrcmp(doc->RootElement()->Name(), "root") != 0)
        return nullptr;
    return doc->RootElement()->FirstChildElement(name);
}

QByteArray elementText(const XMLDocument *doc, const char *name)
{
    const XMLElement *e = requestElement(doc, name);
    const char *text = e ? e->GetText() : nullptr;
    // Surrounding whitespace is trimmed; a missing element or text gives an empty array.
    return text ? QByteArray(text).trimmed() : QByteArray();
}

bool inRange(const XMLElement *e, const char *name, long min, long max)
{
    const char *text = e->Attribute(name);
    if (!text)
        return true;  // an absent field keeps its value
    char *end = nullptr;
    // Read in base 10, and the whole text must be the number, so "12a" fails.
    const long value = std::strtol(text, &end, 10);
    // e.g. hour="24" fails the 0 to 23 range, while a missing attribute passes.
    return end != text && *end == '\0' && value >= min && value <= max;
}

/** 0 when the time element is valid, else the 1-based number of the first bad field. */
int checkTime(const XMLElement *time)
{
    struct Field {
        const char *name;
        long min, max;
    };
    // The order gives the returned number: year is 1, month 2, and so on up to second at 6.
    static const Field fields[] = {{"year", 1970, 2099}, {"month", 1, 12}, {"day", 1, 31},
                                   {"hour", 0, 23},      {"minute", 0, 59}, {"second", 0, 59}};
    int index = 1;
    for (const Field &f : fields) {
        // Stops at the first bad field; e.g. month 13 with hour 25 gives 2.
        if (!inRange(time, f.name, f.min, f.max))
            return index;
        ++index;
    }
    return 0;
}

/** The file list @p list without the files of another type than the one
 *  the request @p data asks for (<file type='N' />); all when it names none. */
QByteArray filesOfType(const QByteArray &list, const QByteArray &data)
{
    const auto request = parseXml(data);
    const XMLElement *wanted = requestElement(request.get(), "file");
    const auto files = parseXml(list);
    // A request without a type, or a list that does not parse, returns the list unchanged.
    if (!wanted || !wanted->Attribute("type") || !files)
        return list;
    // Compared as a number, so type="02" matches type="2".
    const unsigned long type = std::strtoul(wanted->Attribute("type"), nullptr, 10);
    XMLElement *root = files->RootElement();
    for (XMLElement *e = root->FirstChildElement("file"); e;) {
        // The next sibling is taken before the delete, since DeleteChild frees e.
        XMLElement *next = e->NextSiblingElement("file");
        // Entries without a type attribute are kept whatever type is asked for.
        if (e->Attribute("type") && std::strtoul(e->Attribute("type"), nullptr, 10) != type)
            root->DeleteChild(e);
        e = next;
    }
    return printXml(*files);
}

/** The CGI program of "/cgi/<program>.cgi", or an empty text. */
QString programOf(const QString &path)
{
    // Only lower-case letters and underscores; e.g. "/cgi/media.cgi" gives "media" and
    // "/cgi/Media.cgi" gives an empty text.
    static const QRegularExpression pattern(QStringLiteral("^/cgi/([a-z_]+)\\.cgi$"));
    const QRegularExpressionMatch match = pattern.match(path);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

Camera::Camera(const Options &options)
    : m_options(options)
{
    // Accounts are set before the store, because resetStore() rebuilds the user record from
    // m_users.
    setAccounts(options.accounts);
    resetStore();
}

// ---- accounts and sessions -----------------------------------------------

void Camera::setAccounts(const QList<Account> &accounts)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_users.clear();
    for (const Account &a : accounts)
        m_users.append(User{a.user, a.password, m_users.isEmpty() ? 0 : 1});
    // Keeps the user record in step with the new list.
    rebuildUserRecord();
}

QList<Account> Camera::accounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<Account> list;
    for (const User &u : m_users)
        list.append(Account{u.name, u.password});
    return list;
}

QStringList Camera::sessions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions.values();
}

void Camera::dropSessions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every issued auth id stops matching, so requests that still carry one get the session-lost
    // code.
    m_sessions.clear();
}

void Camera::rebuildUserRecord()
{
    XMLDocument doc;
    XMLElement *root = doc.NewElement("root");
    doc.InsertEndChild(root);
    for (int i = 0; i < m_users.size(); ++i) {
        XMLElement *user = doc.NewElement("user");
        // The id is the position in m_users, so deleting a user moves the ids of those after it
        // down by one.
        user->SetAttribute("id", i);
        user->SetAttribute("name", m_users[i].name.toUtf8().constData());
        user->SetAttribute("groupid", m_users[i].group);
        user->SetAttribute("used", 1);
        root->InsertEndChild(user);
    }
    // Called with m_mutex held; it only rewrites the user record.
    m_records[QStringLiteral("user")] = printXml(doc);
}

QByteArray Camera::newAuthId()
{
    // 16 random bytes from the system generator become 32 hex characters.
    QByteArray bytes(16, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes.toHex();
}

bool Camera::digestMatches(const QByteArray &digest) const
{
    // Compared as lower-case hex, so an upper-case digest matches as well.
    const QByteArray wanted = digest.trimmed().toLower();
    for (const User &u : m_users) {
        // Each account's digest is the hex MD5 of "name:password" in UTF-8; e.g. user a with
        // password b hashes "a:b".
        const QByteArray text = (u.name + QLatin1Char(':') + u.password).toUtf8();
        if (QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex() == wanted)
            return true;
    }
    return false;
}

QByteArray Camera::loginOnly(const QByteArray &data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto doc = parseXml(data);
    // An unparsable body or a digest that matches no account gives an empty id and adds no
    // session; unlike handleAuth, no reply code is built.
    if (!doc || !digestMatches(elementText(doc.get(), "encrypt")))
        return QByteArray();
    const QByteArray id = newAuthId();
    m_sessions.insert(QString::fromLatin1(id));
    return id;
}

// ---- store ---------------------------------------------------------------

QStringList Camera::recordNames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.keys();
}

QByteArray Camera::record(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.value(name);
}

bool Camera::setRecord(const QString &name, const QByteArray &xml)
{
    // Text that does not parse as XML is refused and the store is left as it was; it is parsed
    // before locking, as that needs no shared state.
    if (!parseXml(xml))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records[name] = xml;
    return true;
}

void Camera::resetStore()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Records are reseeded and files replaced, while m_users, m_sessions and m_uploads are kept.
    seedRecordsLocked();
    m_files = seedFiles();
}

void Camera::seedRecordsLocked()
{
    m_records = seedRecords(m_options);
    // every record in the one form a set leaves it in
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        // Records that do not parse keep their seeded text.
        if (const auto doc = parseXml(it.value()))
            it.value() = printXml(*doc);
    }
    // Rebuilt after seeding, so the user record follows the current accounts, not the seed.
    rebuildUserRecord();
}

void Camera::setFile(const QString &name, const QByteArray &content)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[name] = content;
}

QByteArray Camera::file(const QString &name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.value(name);
}

QList<UploadedFile> Camera::uploads() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploads;
}

// ---- dispatch ------------------------------------------------------------

bool clientDecodesPercent(const Request &request)
{
    // Replies to auth.cgi are always marked encodable.
    if (request.path == QLatin1String("/cgi/auth.cgi"))
        return true;
    // Only a request whose first query pair is act= can have an encodable reply; e.g. ?get=time
    // cannot.
    if (request.query.isEmpty() || request.query.first().first != QLatin1String("act"))
        return false;
    // act= routes that are configuration reads or writes, or the file download:
    // their clients parse the body as it comes
    const QByteArray op = request.query.first().second;
    static const QList<QByteArray> plain = {"preset_add", "tour_add", "download_file"};
    // e.g. act=reboot is encodable, while act=preset_add, or an act= name that is a record kind,
    // is not.
    return !plain.contains(op) && !findRecordKind(QString::fromLatin1(op));
}

CgiReply Camera::handle(const Request &request)
{
    CgiReply reply = dispatch(request);
    // Set here, after dispatch, so every route through dispatch gets the flag the same way.
    reply.encodable = clientDecodesPercent(request);
    return reply;
}

CgiReply Camera::dispatch(const Request &request)
{
    // One lock covers the whole request, so every handler and helper below runs with m_mutex held
    // and must not lock it again.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (request.path == QLatin1String("/cgi/auth.cgi"))
        return handleAuth(request);
    const QString program = programOf(request.path);
    static const QStringList programs = {QStringLiteral("devicemanage"), QStringLiteral("network"),
                                         QStringLiteral("media"),        QStringLiteral("event"),
                                         QStringLiteral("ai"),           QStringLiteral("ptz"),
                                         QStringLiteral("storage"),      QStringLiteral("ability")};
    // A path that is not a known program, or a request with no query, is unsupported before any
    // session check.
    if (!programs.contains(program) || request.query.isEmpty())
        return unsupported();
    const QString verb = request.query.first().first;
    // The auth query value must be an id issued at login and not yet logged out.
    if (!m_sessions.contains(QString::fromLatin1(request.queryValue(QStringLiteral("auth")))))
        return codeOnly(kCodeSessionLost);
    // ability requests skip the verb routing and read the ability= value instead.
    if (program == QLatin1String("ability"))
        return handleAbility(request);
    // The value of the first pair names the record or operation; e.g. ?get=time&auth=... gives
    // verb get and name time.
    const QString name = QString::fromLatin1(request.query.first().second);
    if (verb == QLatin1String("get"))
        return handleGet(program, name);
    if (verb == QLatin1String("set"))
        return handleSet(program, name, request.data);
    if (verb == QLatin1String("check"))
        return handleCheck(program, name, request.data);
    if (verb == QLatin1String("act"))
        return handleAction(program, name, request);
    return unsupported();
}

CgiReply Camera::handleAuth(const Request &request)
{
    const QByteArray act = request.queryValue(QStringLiteral("act"));
    const QByteArray set = request.queryValue(QStringLiteral("set"));
    const auto doc = parseXml(request.data);
    // Login checks the digest, stores a new session id and returns it inside an authid element.
    if (act == "auth") {
        if (!doc)
            return codeOnly(kCodeBadData);
        if (!digestMatches(elementText(doc.get(), "encrypt")))
            return codeOnly(kCodeLoginFailed);
        const QByteArray id = newAuthId();
        m_sessions.insert(QString::fromLatin1(id));
        return codeOnly(kCodeOk, "<authid>" + id + "</authid>");
    }
    // Logout and keep-alive both need a known authid in the body; only logout removes it,
    // keep-alive just confirms it.
    if (act == "auth_logout" || set == "keep_alive") {
        if (!doc)
            return codeOnly(kCodeBadData);
        const QString id = QString::fromUtf8(elementText(doc.get(), "authid"));
        if (id.isEmpty() || !m_sessions.contains(id))
            return codeOnly(kCodeSessionLost);
        if (act == "auth_logout")
            m_sessions.remove(id);
        return codeOnly(kCodeOk);
    }
    return unsupported();
}

CgiReply Camera::handleAbility(const Request &request)
{
    const QByteArray keys = request.queryValue(QStringLiteral("ability"));
    // sys_cap_all is answered with its own record whole.
    if (keys == "sys_cap_all")
        return xmlReply(m_records.value(QStringLiteral("sys_cap_all")));
    const auto all = parseXml(m_records.value(QStringLiteral("ability")));
    if (!all)
        return codeOnly(kCodeUnsupported);
    XMLDocument answer;
    XMLElement *root = answer.NewElement("root");
    answer.InsertEndChild(root);
    // Keys are comma separated; each copies the top elements named key or key followed by list,
    // e.g. ptz matches ptz and ptzlist, in stored order and again if a key repeats.
    for (const QByteArray &key : keys.split(',')) {
        if (key.isEmpty())
            continue;
        const QByteArray listName = key + "list";
        for (const XMLElement *e = all->RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (key == e->Name() || listName == e->Name())
                root->InsertEndChild(e->DeepClone(&answer));
        }
    }
    return xmlReply(printXml(answer));
}

CgiReply Camera::handleGet(const QString &program, const QString &name)
{
    const RecordKind *kind = findRecordKind(name);
    // Only record kinds whose program matches the path and whose verb is get can be read this way.
    if (!kind || program != QLatin1String(kind->program) || qstrcmp(kind->verb, "get") != 0)
        return unsupported();
    return xmlReply(m_records.value(name));
}

CgiReply Camera::handleSet(const QString &program, const QString &name, const QByteArray &data)
{
    const RecordKind *kind = findRecordKind(name);
    // A settable kind may be set only through the program its kind names.
    if (!kind || !kind->settable || program != QLatin1String(kind->program))
        return unsupported();
    return codeOnly(applySet(name, data));
}

CgiReply Camera::handleCheck(const QString &program, const QString &name, const QByteArray &data)
{
    // Only network time can be checked; the describe element carries checkTime's field number, 0
    // when all fields are valid.
    if (program != QLatin1String("network") || name != QLatin1String("time"))
        return unsupported();
    const auto doc = parseXml(data);
    const XMLElement *time = requestElement(doc.get(), "time");
    // A body without a time element reports field 0 with the bad-data code.
    if (!time)
        return codeOnly(kCodeBadData, "<describe>0</describe>");
    const int bad = checkTime(time);
    return codeOnly(bad ? kCodeBadData : kCodeOk, "<describe>" + QByteArray::number(bad) + "</describe>");
}

int Camera::applySet(const QString &name, const QByteArray &data)
{
    const auto body = parseXml(data);
    const auto stored = parseXml(m_records.value(name));
    // The body must have a root element named root, and the stored record must parse.
    if (!body || !stored || qstrcmp(body->RootElement()->Name(), "root") != 0)
        return kCodeBadData;
    XMLElement *storeRoot = stored->RootElement();
    const XMLElement *first = body->RootElement()->FirstChildElement();
    if (!first)
        return kCodeBadData;
    // every element must name an instance the camera has (an element of this
    // record, on an existing channel, stream or id) before anything changes
    QList<QPair<XMLElement *, const XMLElement *>> changes;
    // Each body element is matched to a stored element of the same name that sameInstance accepts;
    // a miss, or a bad time, fails the whole set with nothing changed.
    for (const XMLElement *e = first; e; e = e->NextSiblingElement()) {
        XMLElement *match = nullptr;
        for (XMLElement *s = storeRoot->FirstChildElement(e->Name()); s && !match; s = s->NextSiblingElement(e->Name())) {
            if (sameInstance(s, e))
                match = s;
        }
        if (!match || (name == QLatin1String("time") && checkTime(e) != 0))
            return kCodeBadData;
        changes.append({match, e});
    }
    // Changes are applied only after every element matched, so a set takes effect whole or not at
    // all.
    for (const auto &change : changes)
        mergeElement(change.first, change.second);
    m_records[name] = printXml(*stored);
    if (name == QLatin1String("deviceinfo")) {
        // the second form of the device info carries the same name
        const auto info = parseXml(m_records.value(QStringLiteral("deviceinfoxml")));
        // Only the first body element's name is copied; a set without one leaves deviceinfoxml as
        // it was.
        const char *newName = first->Attribute("name");
        if (info && newName) {
            info->RootElement()->SetAttribute("DeviceName", newName);
            m_records[QStringLiteral("deviceinfoxml")] = printXml(*info);
        }
    }
    return kCodeOk;
}

// ---- operations ----------------------------------------------------------

CgiReply Camera::handleAction(const QString &program, const QString &name, const Request &request)
{
    const RecordKind *kind = findRecordKind(name);
    // Names whose record kind has the act verb are reads through act= and answer with the stored
    // record.
    if (kind && qstrcmp(kind->verb, "act") == 0) {
        if (program != QLatin1String(kind->program))
            return unsupported();
        // The https file list alone is filtered by the requested file type.
        if (name == QLatin1String("https_file_list"))
            return xmlReply(filesOfType(m_records.value(name), request.data));
        return xmlReply(m_records.value(name));
    }
    const QByteArray &data = request.data;
    auto is = [&](const char *prog, const char *op) {
        return program == QLatin1String(prog) && name == QLatin1String(op);
    };
    const auto doc = parseXml(data);
    int code = kCodeOk;
    // These answer OK without changing anything.
    if (is("devicemanage", "reboot") || is("network", "ftp_test") || is("network", "smtp_test")) {
        code = kCodeOk;
    } else if (is("devicemanage", "reset")) {
        // A reset needs a reset element; it reseeds records only, so files, users, sessions and
        // uploads stay.
        if (!requestElement(doc.get(), "reset"))
            code = kCodeBadData;
        else
            seedRecordsLocked();  // accounts stay
    } else if (is("devicemanage", "user_add")) {
        code = userAdd(data);
    } else if (is("devicemanage", "user_edit")) {
        code = userEdit(data);
    } else if (is("devicemanage", "user_del")) {
        code = userDel(data);
    } else if (is("ptz", "ptz_ctrl")) {
        const XMLElement *ctrl = requestElement(doc.get(), "ptz_ctrl");
        code = ctrl && ctrl->Attribute("cmd") ? kCodeOk : kCodeBadData;
    } else if (is("ptz", "preset_add")) {
        code = upsertItem(QStringLiteral("preset"), "preset", data);
    } else if (is("ptz", "tour_add")) {
        code = upsertItem(QStringLiteral("tour"), "tour", data);
    } else if (is("ptz", "preset_del")) {
        code = removeItem(QStringLiteral("preset"), "preset", data, "id");
    } else if (is("ptz", "tour_del")) {
        code = removeItem(QStringLiteral("tour"), "tour", data, "id");
    } else if (is("ptz", "track_del")) {
        code = removeItem(QStringLiteral("track"), "track", data, "id");
    } else if (is("storage", "sd_format")) {
        // Formatting sets free to total, or to 0 without a total, and formate to 1; without an sd
        // record or element it still answers OK.
        const auto sd = parseXml(m_records.value(QStringLiteral("sd")));
        XMLElement *e = sd ? sd->RootElement()->FirstChildElement("sd") : nullptr;
        if (e) {
            e->SetAttribute("free", e->Attribute("total") ? e->Attribute("total") : "0");
            e->SetAttribute("formate", "1");
            m_records[QStringLiteral("sd")] = printXml(*sd);
        }
    } else if (is("event", "upload_file")) {
        code = fileAdd(QString(), request);
    } else if (is("event", "alarm_voice_file_add")) {
        code = fileAdd(QStringLiteral("alarm_voice_file_list"), request);
    } else if (is("event", "https_file_add")) {
        code = fileAdd(QStringLiteral("https_file_list"), request);
    } else if (is("event", "alarm_voice_file_del")) {
        code = fileDel(QStringLiteral("alarm_voice_file_list"), data);
    } else if (is("event", "https_file_del")) {
        code = fileDel(QStringLiteral("https_file_list"), data);
    } else if (is("event", "alarm_voice_file_test")) {
        const XMLElement *f = requestElement(doc.get(), "file");
        const auto list = parseXml(m_records.value(QStringLiteral("alarm_voice_file_list")));
        code = kCodeBadData;
        // Answers OK only when the list holds a file whose id equals the requested id, compared as
        // text.
        for (const XMLElement *e = list && f ? list->RootElement()->FirstChildElement("file") : nullptr; e;
             e = e->NextSiblingElement("file")) {
            if (f->Attribute("id") && attribute(e, "id") == attribute(f, "id"))
                code = kCodeOk;
        }
    } else if (is("event", "relay_output_test")) {
        const XMLElement *relay = requestElement(doc.get(), "relay");
        code = relay && relay->Attribute("state") ? kCodeOk : kCodeBadData;
    } else if (is("event", "download_file")) {
        // A download answers with file content rather than a code, so it returns here.
        return download(data);
    } else {
        return unsupported();
    }
    return codeOnly(code);
}

int Camera::upsertItem(const QString &record, const char *element, const QByteArray &data)
{
    const auto body = parseXml(data);
    const XMLElement *item = requestElement(body.get(), element);
    const auto stored = parseXml(m_records.value(record));
    if (!item || !stored || !item->Attribute("id"))
        return kCodeBadData;
    // Base 0, so "0x10" reads as 16 and "010" as 8.
    const unsigned long id = std::strtoul(item->Attribute("id"), nullptr, 0);
    const bool isPreset = qstrcmp(element, "preset") == 0;
    // Preset ids run from 1 to 255, tour ids from 0 to 7.
    if ((isPreset && (id < 1 || id > 255)) || (!isPreset && id > 7))
        return kCodeBadData;
    XMLElement *root = stored->RootElement();
    XMLElement *match = nullptr;
    for (XMLElement *e = root->FirstChildElement(element); e && !match; e = e->NextSiblingElement(element)) {
        if (e->Attribute("id") && std::strtoul(e->Attribute("id"), nullptr, 0) == id)
            match = e;
    }
    // An existing preset is merged, keeping attributes the request leaves out; a tour is replaced
    // whole, and a new item of either kind goes at the end.
    if (match && isPreset) {
        mergeElement(match, item);
    } else {
        if (match)
            root->DeleteChild(match);
        root->InsertEndChild(item->DeepClone(stored.get()));
    }
    m_records[record] = printXml(*stored);
    return kCodeOk;
}

int Camera::removeItem(const QString &record, const char *element, const QByteArray &data, const char *key)
{
    const auto body = parseXml(data);
    const XMLElement *item = requestElement(body.get(), element);
    const auto stored = parseXml(m_records.value(record));
    if (!item || !stored || !item->Attribute(key))
        return kCodeBadData;
    const QByteArray wanted = attribute(item, key);
    XMLElement *root = stored->RootElement();
    for (XMLElement *e = root->FirstChildElement(element); e; e = e->NextSiblingElement(element)) {
        // Ids are compared as numbers, so "07" matches "7"; only the first match is deleted.
        if (std::strtoul(attribute(e, key).constData(), nullptr, 0) == std::strtoul(wanted.constData(), nullptr, 0)) {
            root->DeleteChild(e);
            m_records[record] = printXml(*stored);
            return kCodeOk;
        }
    }
    // No element with that id: bad data, and the record is unchanged.
    return kCodeBadData;
}

int Camera::userAdd(const QByteArray &data)
{
    const auto body = parseXml(data);
    const XMLElement *user = requestElement(body.get(), "user");
    // A missing or empty user name, or eight accounts already, is bad data.
    if (!user || !user->Attribute("username") || !*user->Attribute("username") || m_users.size() >= 8)
        return kCodeBadData;
    const QString name = QString::fromUtf8(user->Attribute("username"));
    for (const User &u : m_users) {
        if (u.name == name)
            return kCodeBadData;
    }
    QByteArray password;
    // The password attribute goes through decipherPassword; a failure refuses the add.
    if (!decipherPassword(attribute(user, "password"), &password))
        return kCodeBadData;
    // groupid is read in base 10.
    m_users.append(User{name, QString::fromUtf8(password), int(std::strtoul(attribute(user, "groupid", "1").constData(), nullptr, 10))});
    rebuildUserRecord();
    return kCodeOk;
}

int Camera::userEdit(const QByteArray &data)
{
    const auto body = parseXml(data);
    const XMLElement *user = requestElement(body.get(), "user");
    if (!user || !user->Attribute("username"))
        return kCodeBadData;
    const QString name = QString::fromUtf8(user->Attribute("username"));
    for (User &u : m_users) {
        if (u.name != name)
            continue;
        QByteArray oldPassword, newPassword;
        if (!decipherPassword(attribute(user, "oldpwd"), &oldPassword)
            || !decipherPassword(attribute(user, "newpwd"), &newPassword))
            return kCodeBadData;
        // The old password must equal the stored one, else the login-failed code; the group
        // changes only when groupid is given.
        if (QString::fromUtf8(oldPassword) != u.password)
            return kCodeLoginFailed;
        u.password = QString::fromUtf8(newPassword);
        if (user->Attribute("groupid"))
            u.group = int(std::strtoul(user->Attribute("groupid"), nullptr, 10));
        rebuildUserRecord();
        return kCodeOk;
    }
    // No account with that name: bad data.
    return kCodeBadData;
}

int Camera::userDel(const QByteArray &data)
{
    const auto body = parseXml(data);
    const XMLElement *user = requestElement(body.get(), "user");
    if (!user || !user->Attribute("username"))
        return kCodeBadData;
    const QString name = QString::fromUtf8(user->Attribute("username"));
    for (int i = 0; i < m_users.size(); ++i) {
        if (m_users[i].name == name) {
            // Removing shifts the ids of later users in the rebuilt record.
            m_users.removeAt(i);
            rebuildUserRecord();
            return kCodeOk;
        }
    }
    return kCodeBadData;
}

int Camera::fileAdd(const QString &record, const Request &request)
{
    const auto body = parseXml(request.data);
    const XMLElement *file = requestElement(body.get(), "file");
    // Plain uploads name the file in filename, list uploads in name.
    const QByteArray name = attribute(file, record.isEmpty() ? "filename" : "name");
    // Names with slashes or backslashes are refused.
    if (name.isEmpty() || name.contains('/') || name.contains('\\'))
        return kCodeBadData;
    // Each accepted upload is logged and stored, even when the list record below then fails to
    // parse.
    m_uploads.append(UploadedFile{request.route, QString::fromUtf8(name), request.body});
    m_files[QString::fromUtf8(name)] = request.body;
    if (record.isEmpty())
        return kCodeOk;
    const auto stored = parseXml(m_records.value(record));
    if (!stored)
        return kCodeBadData;
    XMLElement *root = stored->RootElement();
    unsigned long nextId = 0;
    for (XMLElement *e = root->FirstChildElement("file"); e; e = e->NextSiblingElement("file")) {
        // A name already listed keeps its entry and id; only its content changed above.
        if (attribute(e, "name") == name)
            return kCodeOk;  // replaced content, same entry
        // The new id is one more than the highest id in the list, 0 for an empty list; e.g. ids 0,
        // 3 and 1 give 4.
        nextId = std::max(nextId, std::strtoul(attribute(e, "id", "0").constData(), nullptr, 10) + 1);
    }
    XMLElement *entry = stored->NewElement("file");
    entry->SetAttribute("id", QByteArray::number(qulonglong(nextId)).constData());
    entry->SetAttribute("name", name.constData());
    root->InsertEndChild(entry);
    m_records[record] = printXml(*stored);
    return kCodeOk;
}

int Camera::fileDel(const QString &record, const QByteArray &data)
{
    const auto body = parseXml(data);
    const XMLElement *file = requestElement(body.get(), "file");
    const auto stored = parseXml(m_records.value(record));
    if (!file || !stored)
        return kCodeBadData;
    const QByteArray name = attribute(file, "name");
    XMLElement *root = stored->RootElement();
    for (XMLElement *e = root->FirstChildElement("file"); e; e = e->NextSiblingElement("file")) {
        // A name in the request matches by name; without one, the id is matched as text.
        const bool byName = !name.isEmpty() && attribute(e, "name") == name;
        const bool byId = name.isEmpty() && file->Attribute("id") && attribute(e, "id") == attribute(file, "id");
        if (byName || byId) {
            // The stored content is removed together with the list entry.
            m_files.remove(QString::fromUtf8(attribute(e, "name")));
            root->DeleteChild(e);
            m_records[record] = printXml(*stored);
            return kCodeOk;
        }
    }
    return kCodeBadData;
}

CgiReply Camera::download(const QByteArray &data)
{
    const auto body = parseXml(data);
    const XMLElement *file = requestElement(body.get(), "file");
    const QString name = QString::fromUtf8(attribute(file, "filename"));
    // Only files held in m_files can be downloaded; the reply carries their raw bytes as
    // octet-stream.
    if (name.isEmpty() || !m_files.contains(name))
        return codeOnly(kCodeBadData);
    CgiReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = m_files.value(name);
    return reply;
}

} // namespace camsim
