// Eight threads through liborknet.so at once, as a calling tool with many
// windows uses it: logins, gets and sets on one shared session and on each
// thread's private ones, heartbeats opened and closed, logouts racing calls,
// the event function swapped. Every result is checked: on a private session
// (the thread's own simulated camera) a set is read back as it was written;
// on the shared session, which other threads log out and replace at any
// moment, a result is one a call racing a logout may give, and a record read
// is one some thread wrote. Afterwards every device session was ended.
//
// Bounded: each thread runs at most kMaxRounds rounds and starts no new one
// after kBudget, but always runs every step once. Under ThreadSanitizer the
// same test is the race check of these paths.

#include <orknet/orknet.h>

#include "../../common/waits.h"

#include <camsim/simulator.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kMaxRounds = 500;
constexpr auto kBudget = std::chrono::seconds(8);

// ---- what went wrong, gathered from every thread --------------------------------------

std::mutex g_problemsLock;
std::vector<std::string> g_problems;

void problem(const std::string &text)
{
    std::lock_guard<std::mutex> lock(g_problemsLock);
    g_problems.push_back(text);
}

std::string hex(int32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(code));
    return text;
}

/** Records a problem unless @p result is one of @p valid. */
void expectOneOf(int32_t result, std::initializer_list<int32_t> valid, const std::string &what)
{
    for (int32_t code : valid) {
        if (result == code)
            return;
    }
    problem(what + " gave " + hex(result));
}

void expectOk(int32_t result, const std::string &what)
{
    expectOneOf(result, {ORKNET_OK}, what);
}

// A call on the shared session may meet a logout from another thread: the
// handle is gone before the call looks it up (ORKNET_ERR_PARAM), the session
// had already given up its authid when the call took it (ORKNET_ERR_FAILED),
// or the device ended the session while the call was under way.
const std::initializer_list<int32_t> kSharedResults = {ORKNET_OK, ORKNET_ERR_PARAM, ORKNET_ERR_FAILED,
                                                       ORKNET_DEV_SESSION_LOST};

// ---- the two event functions swapped in and out ----------------------------------------

std::atomic<int> g_eventsA{0};
std::atomic<int> g_eventsB{0};

void checkEvent(int32_t event, void *data)
{
    if (event != ORKNET_EVENT_ONLINE && event != ORKNET_EVENT_OFFLINE && event != ORKNET_EVENT_ONLINE_NOTICE)
        problem("unexpected event " + std::to_string(event));
    else if (!data || static_cast<const SessionEventRecord *>(data)->handle == 0)
        problem("a session event without its session");
}

int32_t ORKNET_CALL onEventA(int32_t event, void *data)
{
    checkEvent(event, data);
    ++g_eventsA;
    return 0;
}

int32_t ORKNET_CALL onEventB(int32_t event, void *data)
{
    checkEvent(event, data);
    ++g_eventsB;
    return 0;
}

// ---- records -------------------------------------------------------------------------

template <class T>
int32_t get(ORKNET_HANDLE handle, uint32_t type, T &record)
{
    const uint32_t size = sizeof record;
    return ORKNET_GetServerConfig(handle, type, &record, &size, 0);
}

template <class T>
int32_t set(ORKNET_HANDLE handle, uint32_t type, const T &record)
{
    return ORKNET_SetServerConfig(handle, type, &record, sizeof record, 0);
}

std::string sharedName(int thread)
{
    return "shared by " + std::to_string(thread);
}

// ---- the test ----------------------------------------------------------------------------

enum class Step {
    PrivateSetThenGet,
    LoginSetGetLogout,
    SharedGet,
    SharedSet,
    ReplaceShared,
    HeartbeatOpenAndClose,
    LogoutRacingACall,
    SwapEventFunction,
    Count
};
constexpr int kSteps = int(Step::Count);

class Concurrency : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_problems.clear();
        ASSERT_EQ(ORKNET_SetEventCallback(&onEventA), ORKNET_OK);
        ASSERT_TRUE(shared.start()) << shared.errorString().toStdString();
        ORKNET_HANDLE first = 0;
        ASSERT_EQ(loginShared(&first), ORKNET_OK);
        ParamDeviceInfo info{};
        ASSERT_EQ(get(first, ORKNET_CFG_DEVICEINFO, info), ORKNET_OK);
        initialName = info.name;
        // Events flow before the threads start: the first keep-alive goes out at once.
        ASSERT_EQ(ORKNET_OpenHeartBeat(first), ORKNET_OK);
        ASSERT_TRUE(testwait::until([] { return g_eventsA.load() > 0; }));
        sharedHandle.store(first);
    }

    void TearDown() override { ORKNET_SetEventCallback(nullptr); }

    int32_t loginShared(ORKNET_HANDLE *handle)
    {
        return ORKNET_Login("127.0.0.1", shared.httpPort(), "admin", "admin", 0, handle);
    }

    /** One thread's work: its own camera, its own long-lived session, its rounds. */
    void worker(int thread, std::chrono::steady_clock::time_point start)
    {
        camsim::Simulator mine;
        if (!mine.start()) {
            problem("a private simulator did not start");
            return;
        }
        const auto loginMine = [&](ORKNET_HANDLE *handle) {
            return ORKNET_Login("127.0.0.1", mine.httpPort(), "admin", "admin", uint32_t(thread), handle);
        };
        ORKNET_HANDLE own = 0;
        expectOk(loginMine(&own), "a private login");

        for (int round = 0; round < kMaxRounds; ++round) {
            if (round >= kSteps && std::chrono::steady_clock::now() - start > kBudget)
                break;
            const std::string at = "thread " + std::to_string(thread) + " round " + std::to_string(round) + ": ";
            switch (Step((thread + round) % kSteps)) {
            case Step::PrivateSetThenGet: {
                ParamDeviceInfo info{};
                expectOk(get(own, ORKNET_CFG_DEVICEINFO, info), at + "private get");
                std::snprintf(info.name, sizeof info.name, "thread %d round %d", thread, round);
                expectOk(set(own, ORKNET_CFG_DEVICEINFO, info), at + "private set");
                ParamDeviceInfo back{};
                expectOk(get(own, ORKNET_CFG_DEVICEINFO, back), at + "private get after the set");
                if (std::memcmp(&back, &info, sizeof info) != 0)
                    problem(at + "read back '" + back.name + "' after setting '" + info.name + "'");
                break;
            }
            case Step::LoginSetGetLogout: {
                ORKNET_HANDLE fresh = 0;
                expectOk(loginMine(&fresh), at + "login");
                ParamTime time{};
                expectOk(get(fresh, ORKNET_CFG_TIME, time), at + "get time");
                time.hour = uint8_t(thread);
                time.minute = uint8_t(round % 60);
                time.second = uint8_t((thread * 7 + round) % 60);
                expectOk(set(fresh, ORKNET_CFG_TIME, time), at + "set time");
                ParamTime back{};
                expectOk(get(fresh, ORKNET_CFG_TIME, back), at + "get time after the set");
                if (back.hour != time.hour || back.minute != time.minute || back.second != time.second)
                    problem(at + "time read back differs from the time set");
                expectOk(ORKNET_Logout(fresh), at + "logout");
                expectOneOf(get(fresh, ORKNET_CFG_TIME, back), {ORKNET_ERR_PARAM}, at + "a call after the logout");
                break;
            }
            case Step::SharedGet: {
                ParamDeviceInfo info{};
                const int32_t result = get(sharedHandle.load(), ORKNET_CFG_DEVICEINFO, info);
                expectOneOf(result, kSharedResults, at + "shared get");
                if (result == ORKNET_OK && !knownSharedName(info.name))
                    problem(at + "shared get read a name nobody wrote: '" + info.name + "'");
                break;
            }
            case Step::SharedSet: {
                const ORKNET_HANDLE handle = sharedHandle.load();
                ParamDeviceInfo info{};
                const int32_t result = get(handle, ORKNET_CFG_DEVICEINFO, info);
                expectOneOf(result, kSharedResults, at + "shared get before a set");
                if (result != ORKNET_OK)
                    break;
                std::snprintf(info.name, sizeof info.name, "%s", sharedName(thread).c_str());
                expectOneOf(set(handle, ORKNET_CFG_DEVICEINFO, info), kSharedResults, at + "shared set");
                break;
            }
            case Step::ReplaceShared: {
                // A new shared session (its heartbeat open before others see
                // it); the old one is logged out under the other threads' calls.
                ORKNET_HANDLE fresh = 0;
                expectOk(loginShared(&fresh), at + "shared login");
                expectOk(ORKNET_OpenHeartBeat(fresh), at + "heartbeat of the new shared session");
                const ORKNET_HANDLE old = sharedHandle.exchange(fresh);
                expectOk(ORKNET_Logout(old), at + "logout of the old shared session");
                break;
            }
            case Step::HeartbeatOpenAndClose: {
                expectOk(ORKNET_OpenHeartBeat(own), at + "open heartbeat");
                expectOk(ORKNET_OpenHeartBeat(own), at + "open heartbeat again");
                expectOk(ORKNET_CloseHeartBeat(own), at + "close heartbeat");
                // A logout with the heartbeat open ends both.
                ORKNET_HANDLE fresh = 0;
                expectOk(loginMine(&fresh), at + "login");
                expectOk(ORKNET_OpenHeartBeat(fresh), at + "open heartbeat");
                expectOk(ORKNET_Logout(fresh), at + "logout with the heartbeat open");
                break;
            }
            case Step::LogoutRacingACall: {
                ORKNET_HANDLE fresh = 0;
                expectOk(loginMine(&fresh), at + "login");
                std::thread call([fresh, at] {
                    ParamTime time{};
                    expectOneOf(get(fresh, ORKNET_CFG_TIME, time), kSharedResults, at + "a get racing a logout");
                });
                expectOk(ORKNET_Logout(fresh), at + "a logout racing a get");
                call.join();
                ParamTime time{};
                expectOneOf(get(fresh, ORKNET_CFG_TIME, time), {ORKNET_ERR_PARAM}, at + "a call after the logout");
                break;
            }
            case Step::SwapEventFunction:
                expectOk(ORKNET_SetEventCallback(round % 2 ? &onEventA : &onEventB), at + "event function swap");
                break;
            case Step::Count:
                break;
            }
            rounds.fetch_add(1);
        }
        expectOk(ORKNET_Logout(own), "thread " + std::to_string(thread) + ": logout of its session");
        if (!mine.sessions().isEmpty())
            problem("thread " + std::to_string(thread) + ": its camera still holds "
                    + std::to_string(mine.sessions().size()) + " session(s)");
    }

    bool knownSharedName(const char *name) const
    {
        if (initialName == name)
            return true;
        for (int thread = 0; thread < kThreads; ++thread) {
            if (sharedName(thread) == name)
                return true;
        }
        return false;
    }

    camsim::Simulator shared;
    std::atomic<ORKNET_HANDLE> sharedHandle{0};
    std::string initialName;
    std::atomic<int> rounds{0};
};

} // namespace

TEST_F(Concurrency, EightThreadsMixingSessionsCallsHeartbeatsAndLogouts)
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([this, thread, start] { worker(thread, start); });
    for (std::thread &thread : threads)
        thread.join();

    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%d rounds in %.1f s\n", rounds.load(), took.count());

    EXPECT_EQ(ORKNET_Logout(sharedHandle.load()), ORKNET_OK);
    EXPECT_GE(rounds.load(), kThreads * kSteps);
    EXPECT_TRUE(shared.sessions().isEmpty()) << "the shared camera still holds " << shared.sessions().size()
                                             << " session(s)";
    std::lock_guard<std::mutex> lock(g_problemsLock);
    EXPECT_TRUE(g_problems.empty()) << g_problems.size() << " problem(s), the first: " << g_problems.front();
}
