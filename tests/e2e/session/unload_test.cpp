// Unloading the library joins the heartbeat thread of a session logged out
// from its own event function: a second copy of liborknet.so is loaded and
// unloaded here (a context of its own), while that thread is still in the
// event function.

#include <orknet/orknet.h>

#include "../../common/waits.h"

#include <camsim/simulator.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct Copy
{
    decltype(&ORKNET_SetEventCallback) setEventCallback = nullptr;
    decltype(&ORKNET_Login) login = nullptr;
    decltype(&ORKNET_OpenHeartBeat) openHeartBeat = nullptr;
    decltype(&ORKNET_Logout) logout = nullptr;
};

std::mutex g_lock;
std::condition_variable g_changed;
Copy g_copy;
bool g_loggedOut = false;
bool g_hold = true;
long g_thread = 0;

int32_t ORKNET_CALL onEvent(int32_t code, void *data)
{
    if (code != ORKNET_EVENT_ONLINE)
        return 0;
    const uint32_t handle = static_cast<const SessionEventRecord *>(data)->handle;
    const int32_t result = g_copy.logout(handle);
    std::unique_lock<std::mutex> lock(g_lock);
    g_loggedOut = result == ORKNET_OK;
    g_thread = long(syscall(SYS_gettid));
    g_changed.notify_all();
    // Still in the event function, on the heartbeat thread, when the test
    // unloads the library (bounded, should the test fail first).
    g_changed.wait_for(lock, std::chrono::seconds(30), [] { return !g_hold; });
    return 0;
}

} // namespace

TEST(SessionUnloadE2E, UnloadJoinsTheHeartbeatThreadOfALogoutFromTheEventFunction)
{
    char folder[] = "/tmp/orknet-unload-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/liborknet-copy.so";
    {
        std::ifstream in(ORKNET_LIBRARY_FILE, std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
        ASSERT_TRUE(in.good() && out.good());
    }
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    unlink(path.c_str());
    rmdir(folder);
    ASSERT_NE(library, nullptr) << dlerror();
    g_copy.setEventCallback = reinterpret_cast<decltype(g_copy.setEventCallback)>(dlsym(library, "ORKNET_SetEventCallback"));
    g_copy.login = reinterpret_cast<decltype(g_copy.login)>(dlsym(library, "ORKNET_Login"));
    g_copy.openHeartBeat = reinterpret_cast<decltype(g_copy.openHeartBeat)>(dlsym(library, "ORKNET_OpenHeartBeat"));
    g_copy.logout = reinterpret_cast<decltype(g_copy.logout)>(dlsym(library, "ORKNET_Logout"));
    ASSERT_TRUE(g_copy.setEventCallback && g_copy.login && g_copy.openHeartBeat && g_copy.logout);
    ASSERT_NE(reinterpret_cast<void *>(g_copy.login), reinterpret_cast<void *>(&ORKNET_Login));

    camsim::Simulator sim;
    ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
    ORKNET_HANDLE handle = 0;
    ASSERT_EQ(g_copy.setEventCallback(&onEvent), ORKNET_OK);
    ASSERT_EQ(g_copy.login("127.0.0.1", sim.httpPort(), "admin", "admin", 0, &handle), ORKNET_OK);
    ASSERT_EQ(g_copy.openHeartBeat(handle), ORKNET_OK);
    long heartbeatThread = 0;
    {
        std::unique_lock<std::mutex> lock(g_lock);
        ASSERT_TRUE(g_changed.wait_for(lock, std::chrono::seconds(10), [] { return g_thread != 0; }));
        EXPECT_TRUE(g_loggedOut);
        heartbeatThread = g_thread;
    }

    // The unload waits for the heartbeat thread, which is still running the
    // event function and then returns into the library's code.
    auto unload = std::async(std::launch::async, [library] { return dlclose(library); });
    const bool returnedWhileHeld = unload.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_hold = false;
    }
    g_changed.notify_all();
    ASSERT_EQ(unload.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(unload.get(), 0);
    EXPECT_FALSE(returnedWhileHeld) << "the library was unloaded while its heartbeat thread ran";
    EXPECT_TRUE(testwait::until([heartbeatThread] { return testwait::threadGone(heartbeatThread); }));
    EXPECT_EQ(sim.traffic(QString::fromLatin1(camsim::kLogoutRoute)).size(), 1);
    sim.stop();
}
