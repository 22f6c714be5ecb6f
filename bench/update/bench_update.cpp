// Uploads generated firmware images to the simulator's update port, run in a
// child process so that the figures of this process are the uploader's own:
//
// - Library/N: ORKNET_LoginUpdate, ORKNET_Update, ORKNET_LogoutUpdate
//   through liborknet.so for an image of N MiB;
// - RawSocket/N: the same bytes in the same exchange from a minimal POSIX
//   socket sender, the floor the library is measured against.
//
// Both keep the protocol's 20 ms pause after every 1 MiB block, so neither
// can pass 50 MiB/s. Counters: bytes_per_second, peak_rss_MiB (the process's
// peak resident set during the run, reset before it) and rss_growth_MiB
// (that peak minus the resident set before the run): the uploader reads the
// image block by block, so the growth must not follow the image size.

#include <orknet/orknet.h>

#include <camsim/stream_servers.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kBlock = 1048576;
constexpr int kPauseMs = 20;

uint16_t g_port = 0;
std::string g_dir;

// ---- memory figures from /proc --------------------------------------------------

long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0)
            return std::atol(line.c_str() + n + 1);
    }
    return -1;
}

void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5"; // VmHWM back to the current RSS
}

// ---- images -----------------------------------------------------------------------

std::string imagePath(int mebibytes)
{
    const std::string path = g_dir + "/image-" + std::to_string(mebibytes) + ".bin";
    if (access(path.c_str(), R_OK) == 0)
        return path;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    std::vector<char> block(kBlock);
    for (int b = 0; b < mebibytes; ++b) {
        for (uint32_t i = 0; i < kBlock; i += 4) {
            const uint32_t word = uint32_t(b) * 2654435761u ^ i;
            std::memcpy(&block[i], &word, 4);
        }
        if (b == 0) {
            std::memcpy(block.data(), "ABUF", 4);
            block[25] = 0;
        }
        std::fwrite(block.data(), 1, block.size(), file);
    }
    std::fclose(file);
    return path;
}

// ---- the raw-socket sender ----------------------------------------------------------

void header(char *out, uint32_t magic, uint32_t length, uint16_t command, int32_t result)
{
    std::memset(out, 0, 24);
    std::memcpy(out, &magic, 4);
    std::memcpy(out + 4, &length, 4);
    std::memcpy(out + 8, &command, 2);
    std::memcpy(out + 12, &result, 4);
}

bool sendAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool rawUpload(const std::string &path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(g_port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;

    char login[104] = {};
    header(login, 0x8877, 80, 101, int32_t(0x80008f6a));
    std::memcpy(login + 24, "admin", 5);
    std::memcpy(login + 56, "admin", 5);
    const uint32_t constant = 95336;
    std::memcpy(login + 72, &constant, 4);
    char reply[316];
    ok = ok && sendAll(fd, login, sizeof login) && readAll(fd, reply, sizeof reply);

    std::FILE *file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const uint32_t size = uint32_t(std::ftell(file));
    std::fseek(file, 0, SEEK_SET);
    std::vector<char> block(24 + kBlock);
    header(block.data(), 0, size, 704, int32_t(0x80008f6a));
    for (uint32_t left = size, at = 24; ok && left > 0; at = 0) {
        const uint32_t n = std::min(left, kBlock);
        ok = std::fread(block.data() + 24, 1, n, file) == n && sendAll(fd, block.data() + 24 - at, n + at);
        left -= n;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
    std::fclose(file);

    char message[28];
    bool finished = false;
    while (ok && !finished) {
        ok = readAll(fd, message, sizeof message);
        uint16_t command = 0;
        std::memcpy(&command, message + 8, 2);
        finished = command == 403;
    }
    char ack[24];
    header(ack, 0, 0, 403, 0);
    ok = ok && sendAll(fd, ack, sizeof ack);
    ::close(fd);
    return ok;
}

// ---- the library -----------------------------------------------------------------------

bool libraryUpload(const std::string &path)
{
    ORKNET_HANDLE handle = 0;
    if (ORKNET_LoginUpdate("127.0.0.1", g_port, "admin", "admin", 0, &handle) != ORKNET_OK)
        return false;
    const int32_t result = ORKNET_Update(handle, path.c_str(), 0);
    ORKNET_LogoutUpdate(handle);
    return result == ORKNET_OK;
}

template <bool (*Upload)(const std::string &)>
void BM_Upload(benchmark::State &state)
{
    const int mebibytes = int(state.range(0));
    const std::string path = imagePath(mebibytes);
    const long before = statusKiB("VmRSS:");
    resetPeakRss();
    for (auto _ : state) {
        if (!Upload(path)) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    const long peak = statusKiB("VmHWM:");
    state.SetBytesProcessed(int64_t(state.iterations()) * mebibytes * int64_t(kBlock));
    state.counters["peak_rss_MiB"] = double(peak) / 1024.0;
    state.counters["rss_growth_MiB"] = double(peak - before) / 1024.0;
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(16)->Arg(256)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_Upload, rawUpload)->Name("RawSocket")->Apply(sizes);
BENCHMARK_TEMPLATE(BM_Upload, libraryUpload)->Name("Library")->Apply(sizes);

/** Runs the update port in a child process; its port comes back through a pipe. */
pid_t startServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        camsim::UpdateServerOptions options;
        options.progress = {50, 100};
        camsim::UpdateServer server(options);
        uint16_t port = server.start() ? server.port() : 0;
        if (write(fds[1], &port, sizeof port) != sizeof port || port == 0)
            _exit(1);
        pause();
        _exit(0);
    }
    ::close(fds[1]);
    if (read(fds[0], &g_port, sizeof g_port) != sizeof g_port)
        g_port = 0;
    ::close(fds[0]);
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    char dir[] = "/tmp/orknet-bench-update-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    g_dir = dir;
    const pid_t server = startServer();
    if (server <= 0 || g_port == 0) {
        std::fprintf(stderr, "bench_update: the update port did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all(g_dir, ignored);
    return 0;
}
