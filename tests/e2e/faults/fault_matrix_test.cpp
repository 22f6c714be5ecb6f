// Every fault the simulator can play against every exchange of the library:
// login, get, set, logout and the heartbeat over HTTP, the update and talk
// logins and the update itself over the binary ports. Each case runs the
// exchange once against a misbehaving camera (orknet-camsim, a separate
// process, so that its threads and descriptors are not counted here) and
// checks the result, that the exchange ends within a generous bound (a hang
// check, not a speed test), that the next ordinary exchange works, and that
// no thread or descriptor of the library is left behind.
//
// Time constants run at 10 % (receive time-out 500 ms, heartbeat 300 ms).

#include "api/library_manager.h"
#include "base/timing.h"
#include "session/logon_obj.h"
#include "session/upload_obj.h"
#include "workers/param_obj.h"
#include "workers/talk_obj.h"

#include "../../common/waits.h"

#include <orknet/orknet.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace ZARIRI;

namespace {

// One bound for every wait in this file: starting and stopping the simulator, its plug
// acknowledgements, heartbeat events and the settling of threads and descriptors. Each case as a
// whole is allowed three times this.
constexpr int kBoundMs = 15000; // far beyond any time-out of the scaled exchanges

// ---- the camera: orknet-camsim in a process of its own ---------------------------------

class Camera
{
public:
    explicit Camera(const QStringList &faults)
    {
        // Port 0 on all three lets the simulator pick free ports; it reports the ones it chose on
        // its first line of output.
        QStringList args{QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--update-port"),
                         QStringLiteral("0"), QStringLiteral("--talk-port"), QStringLiteral("0")};
        args += faults;
        m_process.setProgram(QStringLiteral(CAMSIM_BINARY));
        m_process.setArguments(args);
        // The simulator's stderr goes straight to the test's, so stdout carries only the port line
        // and the plug acknowledgements read here.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // If the process does not start, or prints nothing within the bound, the ports stay 0 and
        // running() reports false, which each case asserts on.
        if (!m_process.waitForStarted(kBoundMs) || !m_process.waitForReadyRead(kBoundMs))
            return;
        // The first line is a JSON object with http_port, update_port and talk_port; a missing key
        // reads as 0.
        const QJsonObject ports = QJsonDocument::fromJson(m_process.readLine()).object();
        http = quint16(ports.value(QStringLiteral("http_port")).toInt());
        update = quint16(ports.value(QStringLiteral("update_port")).toInt());
        talk = quint16(ports.value(QStringLiteral("talk_port")).toInt());
    }
    ~Camera()
    {
        // Terminate first and kill only if it has not ended within the bound, then wait again, so
        // the camera of one case is gone before the next case starts its own.
        m_process.terminate();
        if (!m_process.waitForFinished(kBoundMs))
            m_process.kill();
        m_process.waitForFinished(kBoundMs);
    }
    // True once a port line with a non-zero HTTP port was read.
    bool running() const { return http != 0; }
    /** Unplugs the camera (silent) or plugs it back, and waits until it says it has. */
    bool setPlugged(bool plugged)
    {
        ::kill(pid_t(m_process.processId()), plugged ? SIGUSR2 : SIGUSR1);
        // SIGUSR1 unplugs and SIGUSR2 plugs back; the simulator answers with one of these lines
        // once it has done so.
        const QByteArray acknowledged = plugged ? QByteArrayLiteral("{\"plugged\":true}")
                                                : QByteArrayLiteral("{\"plugged\":false}");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kBoundMs) {
            // Waits only when no whole line is buffered; false if nothing arrives within the
            // bound.
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(kBoundMs))
                return false;
            // Other lines are read and dropped until the matching acknowledgement; the outer clock
            // ends the search after the bound even if unrelated lines keep coming.
            while (m_process.canReadLine()) {
                if (m_process.readLine().trimmed() == acknowledged)
                    return true;
            }
        }
        return false;
    }

    quint16 http = 0, update = 0, talk = 0;

private:
    QProcess m_process;
};

// ---- what the library holds ------------------------------------------------------------

int entriesOf(const char *folder)
{
    // Counts a folder's entries except . and ..; System is included so that entries that are not
    // ordinary files or folders are counted as well.
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

struct Held
{
    int threads = 0;
    int descriptors = 0;
};

Held held()
{
    // Threads first, then descriptors, both of the whole test process.
    return Held{entriesOf("/proc/self/task"), entriesOf("/proc/self/fd")};
}

/** Waits (bounded) until the process holds no more than @p baseline:
 *  threads end and descriptors close on their own time. */
bool settlesTo(const Held &baseline)
{
    // At most, not exactly: only growth past the baseline counts as left behind. Returns false
    // when the bound passes first.
    return testwait::until(
        [&baseline] {
            const Held now = held();
            return now.threads <= baseline.threads && now.descriptors <= baseline.descriptors;
        },
        kBoundMs);
}

// ---- events ----------------------------------------------------------------------------

class Events
{
public:
    static Events &instance()
    {
        // A single collector reached through instance(), since the callback ignores its data
        // pointer and has no other way to find it.
        static Events events;
        return events;
    }
    static int32_t ORKNET_CALL callback(int32_t code, void *)
    {
        std::lock_guard<std::mutex> lock(instance().m_lock);
        // Only online and offline codes are kept; every event still wakes waiters, which then
        // recheck the last code.
        if (code == ORKNET_EVENT_ONLINE || code == ORKNET_EVENT_OFFLINE)
            instance().m_codes.push_back(code);
        instance().m_changed.notify_all();
        return 0;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Called before each heartbeat case, so until() sees only that case's events.
        m_codes.clear();
    }
    /** The heartbeat events until @p last has come (or the bound passed). */
    std::vector<int32_t> until(int32_t last)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Only the last code is checked: with {kOffline, kOnline} expected, until(kOnline) keeps
        // waiting past the offline event. The whole list is returned even when the bound passes,
        // so a mismatch shows what did arrive.
        m_changed.wait_for(lock, std::chrono::milliseconds(kBoundMs),
                           [&] { return !m_codes.empty() && m_codes.back() == last; });
        return m_codes;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int32_t> m_codes;
};

// ---- the exchanges ---------------------------------------------------------------------

const char *const kGetTime = "/cgi/network.cgi?get=time";
const char *const kSetTime = "/cgi/network.cgi?set=time";

std::shared_ptr<CLogonObj> newSession()
{
    // Each session reports to the library's own event sink, which ends in Events::callback once
    // the suite has set it.
    return CLogonObj::create(CLibraryManager::instance().events());
}

int32_t login(const Camera &camera, const std::shared_ptr<CLogonObj> &session)
{
    // Every login uses user value 0.
    return session->login("127.0.0.1", camera.http, "admin", "admin", 0);
}

int32_t getTime(const std::shared_ptr<CLogonObj> &session)
{
    ParamTime time{};
    return CParamObj(session.get()).GetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0);
}

int32_t setTime(const std::shared_ptr<CLogonObj> &session)
{
    const ParamTime time{126, 1, 2, 0, 3, 4, 5};
    return CParamObj(session.get()).SetConfig(ORKNET_CFG_TIME, &time, sizeof time, 0, 0);
}

/** The HTTP exchanges: what the faulty one gives, then an ordinary one. */
enum class Exchange { Login, Get, Set, Logout };

struct Outcome
{
    int32_t faulty;
    int32_t next;
};

// Login checks its follow-up on a new session; Get and Set log in first and repeat the same call
// on the same session; Logout logs in, meets the fault with the logout, then checks a login of a
// new session.
Outcome run(Exchange exchange, const Camera &camera, const std::function<void()> &afterFaulty)
{
    auto session = newSession();
    Outcome outcome{};
    switch (exchange) {
    case Exchange::Login:
        outcome.faulty = login(camera, session);
        afterFaulty();
        // The session of the faulty login is kept and logged out at the end.
        outcome.next = login(camera, newSession());
        break;
    case Exchange::Get:
    case Exchange::Set: {
        const auto call = exchange == Exchange::Get ? getTime : setTime;
        // -99 for both matches neither a table result nor ORKNET_OK, so a failed setup login fails
        // the case.
        if (login(camera, session) != ORKNET_OK)
            return Outcome{-99, -99};
        outcome.faulty = call(session);
        afterFaulty();
        // The same session again: the case expects it to survive the one faulty reply.
        outcome.next = call(session);
        break;
    }
    case Exchange::Logout:
        if (login(camera, session) != ORKNET_OK)
            return Outcome{-99, -99};
        outcome.faulty = session->logout();
        afterFaulty();
        session = newSession();
        outcome.next = login(camera, session);
        break;
    }
    // Logs out whichever session the variable holds now: the faulty-login one in Login, the new
    // one in Logout.
    session->logout();
    return outcome;
}

const char *routeOf(Exchange exchange)
{
    switch (exchange) {
    case Exchange::Login: return "/cgi/auth.cgi?act=auth";
    case Exchange::Get: return kGetTime;
    case Exchange::Set: return kSetTime;
    case Exchange::Logout: return "/cgi/auth.cgi?act=auth_logout";
    }
    // Only reached for a value outside the enum.
    return "";
}

// ---- the table --------------------------------------------------------------------------

constexpr int32_t kOnline = ORKNET_EVENT_ONLINE;
constexpr int32_t kOffline = ORKNET_EVENT_OFFLINE;

struct HttpFault
{
    const char *name;
    const char *kind;  ///< orknet-camsim --fault KIND (empty: the camera is unplugged instead)
    // Results in the order of the Exchange enum, since the HTTP test indexes them by
    // int(exchange).
    int32_t login, get, set, logout;
    std::vector<int32_t> heartbeat; ///< events of a heartbeat whose keep-alive meets the fault three times
};

// The empty kind marks the unplug row, played by signals instead of a --fault option. For both
// device code rows a logout is expected to give ORKNET_OK whatever code it meets.
const HttpFault kHttpFaults[] = {
    {"delay below the time-out", "delay=50", ORKNET_OK, ORKNET_OK, ORKNET_OK, ORKNET_OK, {kOnline}},
    {"delay beyond the time-out", "delay=1500", ORKNET_ERR_NETWORK, ORKNET_ERR_NETWORK, ORKNET_ERR_NETWORK,
     ORKNET_ERR_NETWORK, {kOffline, kOnline}},
    {"reply in chunks", "chunks=16/5", ORKNET_OK, ORKNET_OK, ORKNET_OK, ORKNET_OK, {kOnline}},
    // (a pause well below the keep-alive's time-out, 100 ms at this scale)
    {"headers, then the body", "split=40", ORKNET_OK, ORKNET_OK, ORKNET_OK, ORKNET_OK, {kOnline}},
    {"closed without a reply", "close", ORKNET_ERR_NETWORK, ORKNET_ERR_NETWORK, ORKNET_ERR_NETWORK,
     ORKNET_ERR_NETWORK, {kOffline, kOnline}},
    {"a body that is not XML", "garbage", ORKNET_ERR_FAILED, ORKNET_ERR_FAILED, ORKNET_ERR_FAILED,
     ORKNET_ERR_FAILED, {kOffline, kOnline}},
    {"body cut short", "truncate=5", ORKNET_ERR_FAILED, ORKNET_ERR_FAILED, ORKNET_ERR_FAILED, ORKNET_ERR_FAILED,
     {kOffline, kOnline}},
    {"reply larger than the buffer", "oversize=30000", ORKNET_ERR_FAILED, ORKNET_ERR_FAILED, ORKNET_ERR_FAILED,
     ORKNET_ERR_FAILED, {kOffline, kOnline}},
    {"a device code", "code=532226", 532226, 532226, 532226, ORKNET_OK, {kOffline, kOnline}},
    {"session lost", "code=532227", 532227, 532227, 532227, ORKNET_OK, {kOnline}},
    {"unplugged, then plugged back", "", ORKNET_ERR_NETWORK, ORKNET_ERR_NETWORK, ORKNET_ERR_NETWORK,
     ORKNET_ERR_NETWORK, {kOffline, kOnline}},
};

class FaultMatrix : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CLibraryManager::instance().setEventCallback(&Events::callback);
        // Set before the warm-up round, so the baseline is taken with the library at the scale the
        // cases run at.
        Timing::setScalePercent(10);
        // One ordinary round first: whatever the library sets up once is
        // not counted as left behind.
        Camera camera({});
        ASSERT_TRUE(camera.running());
        // The warm-up runs a login, two gets and a logout against an unfaulted camera; its outcome
        // is not checked.
        run(Exchange::Get, camera, [] {});
        // Started before the baseline is taken, so whatever these helpers hold is part of it.
        testwait::startRuntimeHelpers();
        s_baseline = held();
    }
    // Back to real periods for any suite that runs after this one in the same process.
    static void TearDownTestSuite() { Timing::setScalePercent(100); }

    static Held s_baseline;
};
Held FaultMatrix::s_baseline;

TEST_F(FaultMatrix, HttpExchanges)
{
    const Exchange exchanges[] = {Exchange::Login, Exchange::Get, Exchange::Set, Exchange::Logout};
    for (const HttpFault &f : kHttpFaults) {
        for (const Exchange exchange : exchanges) {
            SCOPED_TRACE(std::string(f.name) + ", " + routeOf(exchange));
            // An empty kind means the unplug row.
            const bool unplug = *f.kind == '\0';
            QStringList faults;
            if (!unplug)
                faults << QStringLiteral("--fault")
                       << QStringLiteral("%1@%2,times=1").arg(QLatin1String(routeOf(exchange)), QLatin1String(f.kind));
            Camera camera(faults);
            ASSERT_TRUE(camera.running());
            const int32_t expected[] = {f.login, f.get, f.set, f.logout};
            QElapsedTimer clock;
            // The clock starts after the camera is up, so its start-up is not timed.
            clock.start();
            Outcome outcome;
            if (unplug) {
                // Logged in first, then unplugged for the exchange under test.
                auto session = newSession();
                ASSERT_EQ(login(camera, session), ORKNET_OK);
                ASSERT_TRUE(camera.setPlugged(false));
                switch (exchange) {
                // A fresh session's login meets the unplugged camera; the logged-in session stays
                // open until the end of this branch.
                case Exchange::Login: outcome.faulty = login(camera, newSession()); break;
                case Exchange::Get: outcome.faulty = getTime(session); break;
                case Exchange::Set: outcome.faulty = setTime(session); break;
                case Exchange::Logout: outcome.faulty = session->logout(); break;
                }
                ASSERT_TRUE(camera.setPlugged(true));
                // Plugged back: the camera answers again (its replug closes what it held).
                auto fresh = newSession();
                // The follow-up is a login and, only if that works, a get on the new session; both
                // sessions are logged out afterwards.
                outcome.next = login(camera, fresh);
                if (outcome.next == ORKNET_OK)
                    outcome.next = getTime(fresh);
                fresh->logout();
                session->logout();
            } else {
                outcome = run(exchange, camera, [] {});
            }
            EXPECT_EQ(outcome.faulty, expected[int(exchange)]);
            EXPECT_EQ(outcome.next, ORKNET_OK) << "the next ordinary exchange";
            EXPECT_LT(clock.elapsed(), 3 * kBoundMs);
            // Checked even when an expectation above failed, so a leak is reported for every case.
            EXPECT_TRUE(settlesTo(s_baseline)) << "threads or descriptors left behind";
        }
    }
}

TEST_F(FaultMatrix, Heartbeat)
{
    for (const HttpFault &f : kHttpFaults) {
        SCOPED_TRACE(f.name);
        const bool unplug = *f.kind == '\0';
        QStringList faults;
        if (!unplug)
            faults << QStringLiteral("--fault")
                   << QStringLiteral("/cgi/auth.cgi?set=keep_alive@%1,times=3").arg(QLatin1String(f.kind));
        Camera camera(faults);
        ASSERT_TRUE(camera.running());
        auto session = newSession();
        ASSERT_EQ(login(camera, session), ORKNET_OK);
        // Cleared after the login, so only events of the heartbeat are compared.
        Events::instance().clear();
        if (unplug) {
            // Unplugged before the heartbeat opens, so its first keep-alive already meets the
            // silent camera.
            ASSERT_TRUE(camera.setPlugged(false));
        }
        ASSERT_EQ(session->openHeartbeat(), ORKNET_OK);
        if (unplug) {
            // The offline event must come alone before the camera is plugged back; the list is not
            // cleared, so the next wait returns offline followed by online.
            EXPECT_EQ(Events::instance().until(kOffline), std::vector<int32_t>{kOffline});
            ASSERT_TRUE(camera.setPlugged(true));
        }
        const std::vector<int32_t> events = Events::instance().until(kOnline);
        EXPECT_EQ(events, f.heartbeat);
        // The heartbeat is closed first; the follow-up get then runs on the same session.
        EXPECT_EQ(session->closeHeartbeat(), ORKNET_OK);
        EXPECT_EQ(getTime(session), ORKNET_OK) << "the next ordinary exchange";
        session->logout();
        EXPECT_TRUE(settlesTo(s_baseline)) << "threads or descriptors left behind";
    }
}

// ---- the binary ports ---------------------------------------------------------------------

constexpr int32_t kFrameBytes = 320;
// A frame of 320 bytes is expected to report 344 written.
constexpr int32_t kFrameWritten = 24 + kFrameBytes; // one write: header and data

struct StreamFault
{
    const char *name;
    const char *option; ///< --update-fault or --talk-fault
    const char *kinds;
    int32_t login;      ///< result of the login
    // Only compared when the login gave ORKNET_OK or ORKNET_DEV_OK_NOTICE; the 0 of the other rows
    // is never checked.
    int32_t work;       ///< result of the update, or bytes written for one audio frame
};

// The kinds string goes to the simulator as one argument, so "no-finish,close" asks for two faults
// at once.
const StreamFault kStreamFaults[] = {
    {"update: accepted", "--update-fault", "", ORKNET_OK, ORKNET_OK},
    {"update: refused", "--update-fault", "refuse", 0x2001, 0},
    {"update: refused with a code", "--update-fault", "refuse=0x3005", 0x3005, 0},
    {"update: no answer", "--update-fault", "silent", ORKNET_ERR_NO_RESULT, 0},
    {"update: answer cut short", "--update-fault", "truncated", ORKNET_ERR_NO_RESULT, 0},
    {"update: accepted with the notice code", "--update-fault", "notice", ORKNET_DEV_OK_NOTICE, ORKNET_OK},
    {"update: answers in pieces", "--update-fault", "split=7", ORKNET_OK, ORKNET_OK},
    {"update: the device reports an error", "--update-fault", "device-error=0x3003", ORKNET_OK, 0x3003},
    {"update: the device drops the connection", "--update-fault", "no-finish,close", ORKNET_OK, ORKNET_ERR_FAILED},
    {"talk: accepted", "--talk-fault", "", ORKNET_OK, kFrameWritten},
    {"talk: refused", "--talk-fault", "refuse", 0x2002, 0},
    {"talk: no answer", "--talk-fault", "silent", ORKNET_ERR_NO_RESULT, 0},
    {"talk: accepted with the notice code", "--talk-fault", "notice", ORKNET_DEV_OK_NOTICE, kFrameWritten},
    {"talk: answer in pieces", "--talk-fault", "split=5", ORKNET_OK, kFrameWritten},
};

TEST_F(FaultMatrix, StreamPorts)
{
    // The folder and the image in it are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString imagePath = folder.filePath(QStringLiteral("image.bin"));
    {
        // One image of 4096 bytes filled with 0x5A for every row, written once before the loop.
        QByteArray image(4096, '\x5A');
        image.replace(0, 4, "ABUF");
        image[25] = 0; // no prepare step
        QFile file(imagePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file closes at the end of this block, before any row reads it.
        file.write(image);
    }
    // Kept for the whole loop, since update() is given a pointer into these bytes.
    const QByteArray path = imagePath.toUtf8();
    for (const StreamFault &f : kStreamFaults) {
        SCOPED_TRACE(f.name);
        // Rows with no kinds start an unfaulted camera; otherwise, for example, "--update-fault
        // refuse=0x3005".
        Camera camera(*f.kinds ? QStringList{QLatin1String(f.option), QLatin1String(f.kinds)} : QStringList());
        ASSERT_TRUE(camera.running());
        QElapsedTimer clock;
        clock.start();
        if (std::string(f.option) == "--update-fault") {
            CUploadObj update(CLibraryManager::instance().events());
            EXPECT_EQ(update.login("127.0.0.1", camera.update, "admin", "admin"), f.login);
            // The work step runs only after a login the library counts as success.
            if (f.login == ORKNET_OK || f.login == ORKNET_DEV_OK_NOTICE) {
                EXPECT_EQ(update.update(path.constData(), 1), f.work);
            }
            // Logged out even after a failed login, so every row ends the same way before the
            // settle check.
            update.logout();
        } else {
            CTalkObj talk(CLibraryManager::instance().events());
            EXPECT_EQ(talk.login("127.0.0.1", camera.talk, 1), f.login);
            if (f.login == ORKNET_OK || f.login == ORKNET_DEV_OK_NOTICE) {
                // A zero-filled frame; only the count of bytes written is checked.
                const char frame[kFrameBytes] = {};
                EXPECT_EQ(talk.sendData(frame, sizeof frame), f.work);
            }
            talk.logout();
        }
        EXPECT_LT(clock.elapsed(), 3 * kBoundMs);
        EXPECT_TRUE(settlesTo(s_baseline)) << "threads or descriptors left behind";
    }
}

} // namespace
