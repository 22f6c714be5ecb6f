/*
 * camsim discovery — the device side of the search and broadcast datagrams.
 *
 * A DiscoveryResponder listens on UDP port 60005 (the group 239.255.255.239
 * joined on each of its addresses), answers every search request (command
 * 24) with one reply datagram (command 23) per simulated device, sent to
 * port 60002 of the group, of the sender, or both, in clear or enciphered;
 * and applies the broadcast commands (25 network values, 26 reboot, 27
 * defaults, 32 all-subnet mode) whose MAC is one of its devices', plain or
 * enciphered. It records every datagram it received and every command.
 *
 * It sends to the group and to its peers, so it belongs inside a network
 * namespace made for the test (see tests/netns), never in the machine's own.
 *
 *     camsim::DiscoveryOptions options;
 *     options.devices = 3;
 *     options.replyTo = camsim::ReplyTarget::Both;
 *     camsim::DiscoveryResponder responder(options);
 *     std::string error;
 *     if (!responder.start(&error)) ...
 *     ...  search from the other namespace ...
 *     auto requests = responder.received();     // raw bytes, source, destination
 *     auto commands = responder.commands();     // what was applied to whom
 *     responder.stop();                         // also done by the destructor
 *
 * Thread-safety: every member may be called from any thread while it runs;
 * results are copies.
 */
#ifndef CAMSIM_DISCOVERY_RESPONDER_H
#define CAMSIM_DISCOVERY_RESPONDER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace camsim {

/** One simulated device as the search reply shows it. */
struct DiscoveryDevice
{
    std::string deviceId;
    std::string deviceName;
    std::string serial;
    std::string softwareVer = "V5.2.1 build 240601";
    std::string machineType = "IPC-B2M";
    std::string machineInfo = "2MP bullet";
    std::string afVer = "AF1.0";
    std::string ptzTypeName;
    int httpPort = 80;
    int deviceType = 1;
    int port = 8000;
    int updatePort = 8001;
    std::string ip;
    std::string gateway;
    std::string submask = "255.255.255.0";
    std::string dns1 = "8.8.8.8";
    std::string dns2 = "8.8.4.4";
    int ipDhcp = 0;
    int dnsDhcp = 0;
    uint8_t mac[6] = {};
    int factoryFlag = 0;
    int allSubnet = 0;
    unsigned runningTime = 3600;
    int channelNum = 1;

    /** Attributes written as given, after (and in place of) the ones above. */
    std::map<std::string, std::string> extraAttributes;

    // Effects of the commands applied so far.
    int reboots = 0;
    int resets = 0;

    /** "00:1a:2b:..." as the device writes it (lower case). */
    std::string macText() const;
};

enum class ReplyTarget {
    Group,    ///< 239.255.255.239:60002
    Sender,   ///< the request's source address, port 60002
    Both,     ///< the group first, then the sender
};

struct DiscoveryOptions
{
    /** Local IPv4 addresses to join the group on; empty: every address of
     *  each interface that is up and not loopback. */
    std::vector<std::string> addresses;
    uint16_t listenPort = 60005;
    uint16_t replyPort = 60002;
    std::string group = "239.255.255.239";
    ReplyTarget replyTo = ReplyTarget::Both;
    /** Replies enciphered (payload type 3) instead of in clear. */
    bool encrypted = false;
    /** Devices answering each request: distinct MAC, id, name and address. */
    int devices = 1;
    /** First three MAC bytes of every device; the last three count up. */
    uint8_t macPrefix[3] = {0x00, 0x1A, 0x2B};
    /** Socket send buffer (bytes) for bursts of replies; 0 keeps the default. */
    int sendBufferBytes = 4 * 1024 * 1024;
};

/** A datagram the responder received. */
struct ReceivedDatagram
{
    std::vector<uint8_t> bytes;
    std::string source;        ///< sender's address
    uint16_t sourcePort = 0;
    std::string destination;   ///< address it was sent to (group, broadcast or unicast)
    uint32_t ifIndex = 0;      ///< interface it came in on
};

/** A broadcast command the responder received and understood. */
struct AppliedCommand
{
    uint32_t code = 0;         ///< 25, 26, 27 or 32
    bool enciphered = false;
    std::string text;          ///< the XML text (deciphered for payload type 3)
    std::string mac;           ///< MAC named in the text
    int device = -1;           ///< index of the device it was applied to; -1: none has that MAC
};

class DiscoveryResponder
{
public:
    explicit DiscoveryResponder(DiscoveryOptions options = DiscoveryOptions());
    ~DiscoveryResponder();

    DiscoveryResponder(const DiscoveryResponder &) = delete;
    DiscoveryResponder &operator=(const DiscoveryResponder &) = delete;

    /** Opens the socket and starts answering; false with @p error filled
     *  when the port or the group cannot be taken. */
    bool start(std::string *error = nullptr);
    /** Stops answering and waits for the thread. */
    void stop();

    std::vector<DiscoveryDevice> devices() const;
    /** Replaces device @p index (to seed particular attribute values). */
    void setDevice(int index, const DiscoveryDevice &device);

    std::vector<ReceivedDatagram> received() const;
    std::vector<AppliedCommand> commands() const;
    /** Reply datagrams sent successfully, and those the system refused. */
    uint64_t repliesSent() const { return m_repliesSent.load(); }
    uint64_t repliesFailed() const { return m_repliesFailed.load(); }

    /** Called on the responder's thread after each datagram was handled. */
    void setObserver(std::function<void(const ReceivedDatagram &, const AppliedCommand *)> observer);

private:
    void run();
    void handle(const ReceivedDatagram &datagram, const std::string &localAddress);
    void answerSearch(const ReceivedDatagram &request, const std::string &localAddress);
    bool applyCommand(uint32_t code, bool enciphered, const std::string &text, AppliedCommand *command);
    std::vector<uint8_t> replyDatagram(const DiscoveryDevice &device) const;
    void sendReply(const std::vector<uint8_t> &datagram, const std::string &to, const ReceivedDatagram &request,
                   const std::string &localAddress);

    DiscoveryOptions m_options;
    int m_socket = -1;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_lock;
    std::vector<DiscoveryDevice> m_devices;
    std::vector<ReceivedDatagram> m_received;
    std::vector<AppliedCommand> m_commands;
    std::function<void(const ReceivedDatagram &, const AppliedCommand *)> m_observer;
    std::atomic<uint64_t> m_repliesSent{0};
    std::atomic<uint64_t> m_repliesFailed{0};
};

/** A default device @p index of @p options (what the responder starts with). */
DiscoveryDevice DefaultDevice(const DiscoveryOptions &options, int index);

} // namespace camsim

#endif
