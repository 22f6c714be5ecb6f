// A fleet of idle sessions: N sessions through liborknet.so, each on a camera
// of its own (orknet-camsim --devices N, a separate process), heartbeat open,
// measured for a window of at least 30 s next to a raw client that holds the
// same N sessions and sends the same keep-alive exchanges on the same
// schedule (3 s from the end of the previous exchange), in the same run.
//
// Each side runs in a process of its own (this program started again with
// --role), so the CPU time of a process is the cost of its side alone:
//   CPU per keep-alive, library against raw client (the cost ratio);
//   CPU of the idle process, in percent of one core;
//   peak RSS per session ((VmHWM - RSS before the logins) / N);
//   threads of the process during the window;
//   keep-alive period jitter: the time between two keep-alives of a session
//   less the 3 s period (p50, p99);
//   offline events (must be 0);
//   the time to log out every session, one after another from one thread,
//   and how much of it is beyond the raw client's logout exchanges.
//
// Loopback only (127.0.0.1, ephemeral ports), bounded in time. Not part of
// the test run; run it on a release build, alone on the machine:
//   bench/fleet/bench_fleet [--sessions N[,N...]] [--seconds S]

#include <orknet/orknet.h>

#include <QByteArray>
#include <QCryptographicHash>

#include "raw_http.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kPeriodMs = 3000;   // the library's keep-alive period
constexpr int kWarmUpMs = 6000;       // two periods before the window opens
constexpr int kDefaultSeconds = 30;
constexpr int kMaxSessions = 4096;    // the simulator's largest fleet

int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/** A field of /proc/self/status in KiB (VmRSS, VmHWM). */
long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return 0;
}

int threadCount()
{
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
        return 0;
    int count = 0;
    while (const dirent *entry = readdir(dir))
        count += entry->d_name[0] != '.';
    closedir(dir);
    return count;
}

void raiseDescriptorLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

/** p-th percentile (0..100) of @p values, in place. */
double percentile(std::vector<double> &values, double p)
{
    if (values.empty())
        return 0;
    const size_t at = std::min(values.size() - 1, size_t(p / 100.0 * double(values.size() - 1) + 0.5));
    std::nth_element(values.begin(), values.begin() + long(at), values.end());
    return values[at];
}

/** What one side reports, one "key value" line each. */
struct Result
{
    std::map<std::string, double> values;

    void print() const
    {
        for (const auto &entry : values)
            std::printf("%s %.6f\n", entry.first.c_str(), entry.second);
        std::fflush(stdout);
    }
    double operator[](const std::string &key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? 0 : it->second;
    }
};

/** Keep-alive completion times of each session; jitter of those inside the window. */
void addJitter(const std::vector<std::vector<int64_t>> &times, int64_t from, int64_t to, Result &result)
{
    std::vector<double> jitter;
    for (const std::vector<int64_t> &session : times) {
        for (size_t i = 1; i < session.size(); ++i) {
            if (session[i - 1] >= from && session[i] <= to)
                jitter.push_back(double(session[i] - session[i - 1]) / 1e6 - double(kPeriodMs));
        }
    }
    result.values["jitter_samples"] = double(jitter.size());
    result.values["jitter_p50_ms"] = percentile(jitter, 50);
    result.values["jitter_p99_ms"] = percentile(jitter, 99);
}

// ---- the raw client ---------------------------------------------------------

using orknet_bench::request;
using orknet_bench::roundTrip;

QByteArray authidQuery(const char *action, const QByteArray &authid)
{
    const QByteArray xml = "<?xml version='1.0'?><root><authid>" + authid + "</authid></root>";
    return QByteArray("/cgi/auth.cgi?") + action + "&data=" + xml.toPercentEncoding();
}

/** The raw client: one thread, a queue of due times, blocking exchanges. */
Result runRaw(const std::vector<uint16_t> &ports, int seconds)
{
    Result result;
    const size_t n = ports.size();
    const long rssBefore = statusKiB("VmRSS");
    const QByteArray digest = QCryptographicHash::hash("admin:admin", QCryptographicHash::Md5).toHex();
    const QByteArray login = "<?xml version='1.0'?><root><encrypt>" + digest + "</encrypt></root>";
    std::vector<std::string> keepAlive(n);
    std::vector<std::string> logout(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string reply =
            roundTrip(ports[i], request("/cgi/auth.cgi?act=auth&data=" + login.toPercentEncoding(), ports[i]));
        const size_t start = reply.find("<authid>");
        const size_t end = reply.find("</authid>");
        if (start == std::string::npos || end == std::string::npos) {
            std::fprintf(stderr, "bench_fleet: raw login %zu failed\n", i);
            std::exit(1);
        }
        const QByteArray authid = QByteArray::fromStdString(reply.substr(start + 8, end - start - 8));
        keepAlive[i] = request(authidQuery("set=keep_alive", authid), ports[i]);
        logout[i] = request(authidQuery("act=auth_logout", authid), ports[i]);
    }

    // As the library: the first keep-alive at once, the next one a period
    // after the end of the previous exchange.
    using Due = std::pair<int64_t, size_t>;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue;
    const int64_t begin = nowNs();
    for (size_t i = 0; i < n; ++i)
        queue.push({begin, i});
    std::vector<std::vector<int64_t>> times(n);
    const int64_t windowFrom = begin + int64_t(kWarmUpMs) * 1000000;
    const int64_t windowTo = windowFrom + int64_t(seconds) * 1000000000;
    double cpuFrom = 0;
    long exchangesInWindow = 0;
    long failures = 0;
    bool inWindow = false;
    int threads = 0;
    while (!queue.empty()) {
        const Due due = queue.top();
        if (due.first > windowTo)
            break;
        queue.pop();
        if (!inWindow && due.first >= windowFrom) {
            inWindow = true;
            cpuFrom = cpuSeconds();
            threads = threadCount();
        }
        const timespec at{time_t(due.first / 1000000000), long(due.first % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        const std::string reply = roundTrip(ports[due.second], keepAlive[due.second]);
        const int64_t done = nowNs();
        if (reply.find("<code>0</code>") == std::string::npos && reply.find("%3Ccode%3E0%3C") == std::string::npos)
            ++failures;
        times[due.second].push_back(done);
        exchangesInWindow += inWindow;
        queue.push({done + kPeriodMs * 1000000, due.second});
    }
    const double cpu = cpuSeconds() - cpuFrom;
    const long hwm = statusKiB("VmHWM");

    const int64_t logoutFrom = nowNs();
    for (size_t i = 0; i < n; ++i)
        roundTrip(ports[i], logout[i]);
    const double logoutSeconds = double(nowNs() - logoutFrom) / 1e9;

    result.values["keepalives"] = double(exchangesInWindow);
    result.values["failures"] = double(failures);
    result.values["cpu_s"] = cpu;
    result.values["window_s"] = seconds;
    result.values["rss_per_session_kib"] = double(hwm - rssBefore) / double(n);
    result.values["threads"] = threads;
    result.values["offline"] = 0;
    result.values["logout_s"] = logoutSeconds;
    addJitter(times, windowFrom, windowTo, result);
    return result;
}

// ---- the library --------------------------------------------------------------

struct LibrarySide
{
    uint32_t firstHandle = 0;
    std::vector<std::vector<int64_t>> times; // written by each session's own heartbeat thread
    std::atomic<long> online{0};
    std::atomic<long> offline{0};
};

LibrarySide *g_side = nullptr;

int32_t ORKNET_CALL onEvent(int32_t code, void *data)
{
    const auto *record = static_cast<const SessionEventRecord *>(data);
    if (code == ORKNET_EVENT_OFFLINE) {
        ++g_side->offline;
        return 0;
    }
    if (code != ORKNET_EVENT_ONLINE && code != ORKNET_EVENT_ONLINE_NOTICE)
        return 0;
    const size_t index = size_t(record->handle - g_side->firstHandle);
    if (index < g_side->times.size())
        g_side->times[index].push_back(nowNs());
    ++g_side->online;
    return 0;
}

Result runLibrary(const std::vector<uint16_t> &ports, int seconds)
{
    Result result;
    const size_t n = ports.size();
    LibrarySide side;
    side.times.resize(n);
    for (auto &t : side.times)
        t.reserve(size_t(seconds + kWarmUpMs / 1000) / 3 + 8);
    g_side = &side;
    ORKNET_SetEventCallback(onEvent);
    const long rssBefore = statusKiB("VmRSS");

    std::vector<ORKNET_HANDLE> handles(n);
    const int64_t begin = nowNs();
    for (size_t i = 0; i < n; ++i) {
        if (ORKNET_Login("127.0.0.1", ports[i], "admin", "admin", uint32_t(i), &handles[i]) != ORKNET_OK) {
            std::fprintf(stderr, "bench_fleet: library login %zu failed\n", i);
            std::exit(1);
        }
        if (i == 0)
            side.firstHandle = handles[0];
        if (handles[i] != side.firstHandle + i) {
            std::fprintf(stderr, "bench_fleet: handles are not consecutive\n");
            std::exit(1);
        }
        ORKNET_OpenHeartBeat(handles[i]);
    }
    const int64_t windowFrom = begin + int64_t(kWarmUpMs) * 1000000;
    const int64_t windowTo = windowFrom + int64_t(seconds) * 1000000000;
    auto sleepUntil = [](int64_t ns) {
        const timespec at{time_t(ns / 1000000000), long(ns % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    };
    sleepUntil(windowFrom);
    const double cpuFrom = cpuSeconds();
    const long onlineFrom = side.online.load();
    const int threads = threadCount();
    sleepUntil(windowTo);
    const double cpu = cpuSeconds() - cpuFrom;
    const long keepAlives = side.online.load() - onlineFrom;
    const long hwm = statusKiB("VmHWM");

    const int64_t logoutFrom = nowNs();
    for (size_t i = 0; i < n; ++i)
        ORKNET_Logout(handles[i]);
    const double logoutSeconds = double(nowNs() - logoutFrom) / 1e9;

    result.values["keepalives"] = double(keepAlives);
    result.values["failures"] = 0;
    result.values["cpu_s"] = cpu;
    result.values["window_s"] = seconds;
    result.values["rss_per_session_kib"] = double(hwm - rssBefore) / double(n);
    result.values["threads"] = threads;
    result.values["offline"] = double(side.offline.load());
    result.values["logout_s"] = logoutSeconds;
    addJitter(side.times, windowFrom, windowTo, result);
    g_side = nullptr;
    return result;
}

// ---- the run ---------------------------------------------------------------------

std::vector<uint16_t> parsePorts(const std::string &text)
{
    std::vector<uint16_t> ports;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        ports.push_back(uint16_t(std::stoi(item)));
    return ports;
}

/** Starts @p program with @p arguments, its standard output on a pipe whose
 *  read end goes to @p output; the pid, or -1. */
pid_t spawn(const std::vector<std::string> &arguments, int *output)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    *output = out[0];
    return pid;
}

/** Starts the simulator fleet; its pid, and the HTTP ports from its first line. */
pid_t startFleet(const std::string &camsim, int cameras, std::vector<uint16_t> *ports)
{
    int out = -1;
    const pid_t pid = spawn({camsim, "--devices", std::to_string(cameras), "--http-port", "0"}, &out);
    if (pid < 0)
        return -1;
    std::string line;
    char c;
    while (read(out, &c, 1) == 1 && c != '\n')
        line += c;
    close(out);
    // {"devices":N,"host":...,"http_port":P,"http_ports":[...],"pid":...}
    ports->clear();
    const size_t list = line.find("\"http_ports\":[");
    if (list != std::string::npos) {
        *ports = parsePorts(line.substr(list + 14, line.find(']', list) - list - 14));
    } else {
        const size_t one = line.find("\"http_port\":");
        if (one != std::string::npos)
            ports->push_back(uint16_t(std::atoi(line.c_str() + one + 12)));
    }
    return pid;
}

/** Runs this program again as @p role and reads its result lines. */
bool runSide(const char *self, const char *role, const std::vector<uint16_t> &ports, int seconds, Result *result)
{
    std::string list;
    for (uint16_t port : ports)
        list += (list.empty() ? "" : ",") + std::to_string(port);
    int out = -1;
    const pid_t pid = spawn({self, "--role", role, "--ports", list, "--seconds", std::to_string(seconds)}, &out);
    if (pid < 0)
        return false;
    std::string text;
    char chunk[4096];
    ssize_t got;
    while ((got = read(out, chunk, sizeof chunk)) > 0)
        text.append(chunk, size_t(got));
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    std::stringstream in(text);
    std::string key;
    double value;
    while (in >> key >> value)
        result->values[key] = value;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void report(size_t sessions, int seconds, const Result &raw, const Result &lib)
{
    auto perKeepAlive = [](const Result &r) { return r["keepalives"] > 0 ? r["cpu_s"] / r["keepalives"] * 1e6 : 0; };
    auto percent = [](const Result &r) { return r["window_s"] > 0 ? r["cpu_s"] / r["window_s"] * 100 : 0; };
    std::printf("\nfleet of %zu sessions, one camera each, %d s window after %d s of warm-up\n", sessions, seconds,
                kWarmUpMs / 1000);
    std::printf("%-34s %14s %14s\n", "", "raw client", "library");
    std::printf("%-34s %14.0f %14.0f\n", "keep-alives in the window", raw["keepalives"], lib["keepalives"]);
    std::printf("%-34s %14.1f %14.1f\n", "CPU per keep-alive (us)", perKeepAlive(raw), perKeepAlive(lib));
    std::printf("%-34s %13.2f%% %13.2f%%\n", "CPU of the process (one core)", percent(raw), percent(lib));
    std::printf("%-34s %14.1f %14.1f\n", "peak RSS per session (KiB)", raw["rss_per_session_kib"],
                lib["rss_per_session_kib"]);
    std::printf("%-34s %14.0f %14.0f\n", "threads", raw["threads"], lib["threads"]);
    std::printf("%-34s %14.1f %14.1f\n", "period jitter p50 (ms)", raw["jitter_p50_ms"], lib["jitter_p50_ms"]);
    std::printf("%-34s %14.1f %14.1f\n", "period jitter p99 (ms)", raw["jitter_p99_ms"], lib["jitter_p99_ms"]);
    std::printf("%-34s %14.0f %14.0f\n", "failed keep-alives / offline events", raw["failures"], lib["offline"]);
    std::printf("%-34s %14.3f %14.3f\n", "logout of all sessions (s)", raw["logout_s"], lib["logout_s"]);
    const double ratio = perKeepAlive(raw) > 0 ? perKeepAlive(lib) / perKeepAlive(raw) : 0;
    std::printf("cost ratio library/raw per keep-alive %.2f (target <= 1.5); logout beyond the exchanges %.3f s "
                "(target < 1 s)\n",
                ratio, lib["logout_s"] - raw["logout_s"]);
    std::printf("| %zu | %.0f | %.1f %% of one core, %.0f offline events | %.2f s (%.1f ms each) |\n", sessions,
                lib["threads"], percent(lib), lib["offline"], lib["logout_s"],
                lib["logout_s"] * 1000 / double(sessions));
    std::fflush(stdout);
}

int usage()
{
    std::fprintf(stderr, "usage: bench_fleet [--sessions N[,N...]] [--seconds S] [--camsim PATH]\n"
                         "  N: 1 to %d sessions (default 1000), one simulated camera each; S >= 30 (default %d)\n",
                 kMaxSessions, kDefaultSeconds);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string role;
    std::string ports;
    std::string sessions = "1000";
    std::string camsim = BENCH_CAMSIM;
    int seconds = kDefaultSeconds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        if (arg == "--role")
            role = value;
        else if (arg == "--ports")
            ports = value;
        else if (arg == "--sessions")
            sessions = value;
        else if (arg == "--seconds")
            seconds = std::atoi(value.c_str());
        else if (arg == "--camsim")
            camsim = value;
        else
            return usage();
    }
    raiseDescriptorLimit();

    if (!role.empty()) {
        // One side, in a process of its own; bounded however it goes.
        alarm(unsigned(seconds * 3 + 300));
        const std::vector<uint16_t> list = parsePorts(ports);
        const Result result = role == "raw" ? runRaw(list, seconds) : runLibrary(list, seconds);
        result.print();
        return 0;
    }

    if (seconds < 30)
        return usage();
    std::vector<size_t> counts;
    for (const uint16_t n : parsePorts(sessions)) {
        if (n < 1 || n > kMaxSessions)
            return usage();
        counts.push_back(n);
    }
    int status = 0;
    for (const size_t n : counts) {
        std::vector<uint16_t> list;
        const pid_t sim = startFleet(camsim, int(n), &list);
        if (sim < 0 || list.size() != n) {
            std::fprintf(stderr, "bench_fleet: the simulator (%s) did not start %zu cameras\n", camsim.c_str(), n);
            if (sim > 0)
                kill(sim, SIGTERM), waitpid(sim, nullptr, 0);
            return 1;
        }
        Result raw, lib;
        const bool ok = runSide(argv[0], "raw", list, seconds, &raw) && runSide(argv[0], "library", list, seconds, &lib);
        kill(sim, SIGTERM);
        waitpid(sim, nullptr, 0);
        if (!ok) {
            std::fprintf(stderr, "bench_fleet: a side failed with %zu sessions\n", n);
            status = 1;
            continue;
        }
        report(n, seconds, raw, lib);
    }
    return status;
}
