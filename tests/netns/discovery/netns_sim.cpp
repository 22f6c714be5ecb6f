// The simulator's discovery side as a program, for tests and the demo that
// run it inside a network namespace. Reports on stdout, one line each:
//   ready
//   recv SOURCE DESTINATION IFINDEX HEX            (unless --quiet)
//   command CODE V2 DEVICE MAC HEX-OF-TEXT
//   replies SENT FAILED                            (after each search request)
//   device INDEX MAC IP SUBMASK GATEWAY DNS1 DNS2 IPDHCP DNSDHCP ALLSUBNET REBOOTS RESETS   (at the end)
//   end
// It ends when its standard input closes or after --seconds.
//
// usage: netns_sim [--devices N] [--reply group|sender|both] [--encrypted]
//                  [--address A]... [--seconds S] [--quiet]

#include "namespace_guard.h"

#include "discovery_responder.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_print;

std::string hex(const void *data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = static_cast<const unsigned char *>(data)[i];
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

void say(const std::string &line)
{
    std::lock_guard<std::mutex> lock(g_print);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (!netns_guard::requireTestNamespace("netns_sim"))
        return 3;
    camsim::DiscoveryOptions options;
    int seconds = 60;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--devices") {
            options.devices = std::atoi(value), ++i;
        } else if (arg == "--reply") {
            const std::string target = value;
            options.replyTo = target == "group" ? camsim::ReplyTarget::Group
                : target == "sender"            ? camsim::ReplyTarget::Sender
                                                : camsim::ReplyTarget::Both;
            ++i;
        } else if (arg == "--encrypted") {
            options.encrypted = true;
        } else if (arg == "--address") {
            options.addresses.push_back(value), ++i;
        } else if (arg == "--seconds") {
            seconds = std::atoi(value), ++i;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "netns_sim: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }

    camsim::DiscoveryResponder responder(options);
    responder.setObserver([&](const camsim::ReceivedDatagram &datagram, const camsim::AppliedCommand *command) {
        if (!quiet)
            say("recv " + datagram.source + " " + datagram.destination + " " + std::to_string(datagram.ifIndex) + " "
                + hex(datagram.bytes.data(), datagram.bytes.size()));
        if (command)
            say("command " + std::to_string(command->code) + " " + (command->enciphered ? "1" : "0") + " "
                + std::to_string(command->device) + " " + command->mac + " "
                + hex(command->text.data(), command->text.size()));
        else if (datagram.bytes.size() >= 36 && datagram.bytes[35] == 24)
            say("replies " + std::to_string(responder.repliesSent()) + " " + std::to_string(responder.repliesFailed()));
    });
    std::string error;
    if (!responder.start(&error)) {
        std::fprintf(stderr, "netns_sim: %s\n", error.c_str());
        return 1;
    }
    say("ready");

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 100) > 0) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    responder.stop();
    const auto devices = responder.devices();
    for (size_t index = 0; index < devices.size(); ++index) {
        const camsim::DiscoveryDevice &d = devices[index];
        say("device " + std::to_string(index) + " " + d.macText() + " " + d.ip + " " + d.submask + " " + d.gateway + " "
            + d.dns1 + " " + d.dns2 + " " + std::to_string(d.ipDhcp) + " " + std::to_string(d.dnsDhcp) + " "
            + std::to_string(d.allSubnet) + " " + std::to_string(d.reboots) + " " + std::to_string(d.resets));
    }
    say("replies " + std::to_string(responder.repliesSent()) + " " + std::to_string(responder.repliesFailed()));
    say("end");
    return 0;
}
