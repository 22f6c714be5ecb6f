// orknet-camsim-stream: the simulator's update and talk ports on their own.
//
//   orknet-camsim-stream [--address A] [--update-port N] [--talk-port N]
//                        [--account USER:PASSWORD]... [--verbose]
//
// Prints one JSON line with the bound ports, then serves until SIGINT or
// SIGTERM. With --verbose, one line per finished connection on stderr.

#include "camsim/stream_servers.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Set only by the signal handler and polled by the main loop; sig_atomic_t is the type a handler
// may write to.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

int usage(int status)
{
    // Help goes to stdout for status 0 and to stderr otherwise. The status is returned so callers
    // can exit with it directly.
    std::fprintf(status ? stderr : stdout,
                 "usage: orknet-camsim-stream [--address A] [--update-port N] [--talk-port N]\n"
                 "                            [--account USER:PASSWORD]... [--verbose]\n\n"
                 "Serves the simulated camera's firmware update and talk ports on A\n"
                 "(default 127.0.0.1); port 0 (the default) takes an ephemeral port. Prints\n"
                 "{\"update_port\":N,\"talk_port\":M} on start and serves until SIGINT/SIGTERM.\n"
                 "--account replaces the default account admin:admin (repeatable).\n"
                 "--verbose reports each finished connection on stderr.\n");
    return status;
}

bool parsePort(const char *text, uint16_t *port)
{
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Rejects empty text, trailing characters such as "80x" and values above 65535. On failure
    // *port is left as it was.
    if (!*text || *end || value > 65535)
        return false;
    *port = uint16_t(value);
    return true;
}

void report(const camsim::UpdateSession &s)
{
    std::fprintf(stderr, "update: user '%s' %s", s.user.c_str(),
                 !s.loginAnswered ? "not answered" : s.loginResult == 0 ? "logged in" : "refused");
    // An image length of zero means no image header arrived, so the image part is left out.
    if (s.imageLength)
        std::fprintf(stderr, ", image %llu of %u bytes, sha256 %s", (unsigned long long)s.imageBytes, s.imageLength,
                     s.imageSha256.c_str());
    std::fprintf(stderr, "%s\n", s.finishAcked ? ", finish acknowledged" : "");
}

void report(const camsim::TalkSession &s)
{
    std::fprintf(stderr, "talk: handshake %s, %llu frames, %llu audio bytes\n",
                 !s.answered ? "not answered" : s.answerResult == 0 ? "accepted" : "answered with an error",
                 (unsigned long long)s.frames, (unsigned long long)s.bytes);
}

/** Reports the connections that closed since the last call. */
template <class Server>
void reportClosed(const Server &server, size_t *reported)
{
    // Records are only ever appended, so *reported stays a valid index across snapshots.
    const auto sessions = server.sessions();
    // Reporting stops at the first session still open. A closed connection behind an open one
    // therefore waits until the open one closes, and output keeps acceptance order.
    while (*reported < sessions.size() && sessions[*reported].closed)
        report(sessions[(*reported)++]);
}

} // namespace

int main(int argc, char **argv)
{
    std::string address = "127.0.0.1";
    uint16_t updatePort = 0;
    uint16_t talkPort = 0;
    bool verbose = false;
    camsim::UpdateServerOptions updateOptions;
    bool accountsGiven = false;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the unknown-argument
        // branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h")
            return usage(0);
        if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--address" && hasValue) {
            address = argv[++i];
        } else if (arg == "--update-port" && hasValue) {
            if (!parsePort(argv[++i], &updatePort))
                return usage(2);
        } else if (arg == "--talk-port" && hasValue) {
            if (!parsePort(argv[++i], &talkPort))
                return usage(2);
        } else if (arg == "--account" && hasValue) {
            const std::string account = argv[++i];
            const size_t colon = account.find(':');
            if (colon == std::string::npos)
                return usage(2);
            // The first --account drops the default admin:admin, and later ones add to the list.
            if (!accountsGiven)
                updateOptions.accounts.clear();
            accountsGiven = true;
            // Splits at the first colon, so a password may itself contain colons: "u:p:q" gives
            // user "u" and password "p:q". An empty user or password is allowed.
            updateOptions.accounts.push_back({account.substr(0, colon), account.substr(colon + 1)});
        } else {
            std::fprintf(stderr, "orknet-camsim-stream: unknown argument '%s'\n", arg.c_str());
            return usage(2);
        }
    }

    camsim::UpdateServer update(updateOptions);
    camsim::TalkServer talk;
    // The talk port is tried only if the update port bound. Either failure ends with status 1, and
    // the destructors stop whatever did start.
    if (!update.start(address, updatePort) || !talk.start(address, talkPort)) {
        std::fprintf(stderr, "orknet-camsim-stream: cannot listen on %s\n", address.c_str());
        return 1;
    }
    // Handlers are installed only after both ports are bound, so an earlier signal still ends the
    // process the default way.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("{\"update_port\":%u,\"talk_port\":%u}\n", update.port(), talk.port());
    // Flushed so that a parent reading stdout through a pipe gets the ports at once.
    std::fflush(stdout);

    size_t updatesReported = 0;
    size_t talksReported = 0;
    while (!g_stop) {
        // The 100 ms sleep bounds how long a signal takes to end the loop and how often closed
        // connections are reported.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (verbose) {
            reportClosed(update, &updatesReported);
            reportClosed(talk, &talksReported);
        }
    }
    // Each stop cuts its open connections and joins their threads before main returns.
    update.stop();
    talk.stop();
    return 0;
}
