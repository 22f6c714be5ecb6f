/*
 * Simulates the device side of a UDP discovery protocol. start() binds a datagram socket, joins a
 * multicast group on the given or detected IPv4 addresses, and launches a thread that runs run().
 * run() polls, receives each datagram together with its packet info, and passes it to handle().
 * handle() logs the datagram, checks the fixed header, and then either answers a search through
 * answerSearch() or extracts a command payload for applyCommand(). answerSearch() builds one reply
 * per device with replyDatagram() and sends it through sendReply(). The device list, both logs and
 * the observer are shared with the caller's threads under m_lock, while the reply counters are
 * atomics.
 */
#include "discovery_responder.h"

#include <pwencrypt.h>
#include <tinyxml2.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace camsim {

namespace {

constexpr uint32_t kMagic = 0x11332244;
constexpr uint32_t kSearchReply = 23;
constexpr uint32_t kSearchRequest = 24;
constexpr uint32_t kModifyNet = 25;
constexpr uint32_t kReboot = 26;
constexpr uint32_t kResetDefault = 27;
constexpr uint32_t kAllSubnet = 32;
// Length of the fixed header before the payload. handle reads the payload length from its last
// four bytes, offsets 104 to 107.
constexpr size_t kHeaders = 108;

uint32_t be32(const uint8_t *p)
{
    // Reads four bytes as a big-endian value. For example, bytes 11 33 22 44 give 0x11332244,
    // which is kMagic.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void putBe32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Escapes the five XML special characters, so a value written between single quotes in the reply
// cannot end the attribute early or break the markup.
std::string quoted(const std::string &value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool parseMac(const char *text, uint8_t mac[6])
{
    unsigned v[6];
    char tail;
    // The trailing %c makes sscanf return 7 when anything follows the sixth field, so
    // "00:1a:2b:00:00:01x" is rejected. Each field takes one or two hex digits.
    if (!text || std::sscanf(text, "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = uint8_t(v[i]);
    return true;
}

std::vector<std::string> localAddresses()
{
    std::vector<std::string> found;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // Keeps only IPv4 addresses of interfaces that are up and not loopback. A getifaddrs
        // failure gives an empty list.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP)
            || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(entry->ifa_addr)->sin_addr, text, sizeof text);
        found.push_back(text);
    }
    freeifaddrs(list);
    return found;
}

const char *attribute(const tinyxml2::XMLElement *element, const char *name)
{
    const char *value = element ? element->Attribute(name) : nullptr;
    // A missing element or attribute reads as "", so the atoi calls and string assignments in
    // applyCommand always get a valid C string.
    return value ? value : "";
}

} // namespace

std::string DiscoveryDevice::macText() const
{
    // 17 characters for six two-digit fields and five colons, plus the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

DiscoveryDevice DefaultDevice(const DiscoveryOptions &options, int index)
{
    DiscoveryDevice device;
    char text[64];
    std::snprintf(text, sizeof text, "IPC%07d", index + 1);
    device.deviceId = text;
    std::snprintf(text, sizeof text, "IPCamera-%d", index + 1);
    device.deviceName = text;
    std::snprintf(text, sizeof text, "SN2024%08d", index + 1);
    device.serial = text;
    const int subnet = 1 + index / 250;
    std::snprintf(text, sizeof text, "192.168.%d.%d", subnet, 2 + index % 250);
    device.ip = text;
    std::snprintf(text, sizeof text, "192.168.%d.1", subnet);
    device.gateway = text;
    std::memcpy(device.mac, options.macPrefix, 3);
    // The last three MAC bytes hold index+1, so device 0 ends in 00:00:01 and the MACs stay
    // distinct up to 2^24 devices.
    const unsigned number = unsigned(index + 1);
    device.mac[3] = uint8_t(number >> 16);
    device.mac[4] = uint8_t(number >> 8);
    device.mac[5] = uint8_t(number);
    return device;
}

DiscoveryResponder::DiscoveryResponder(DiscoveryOptions options)
    : m_options(std::move(options))
{
    for (int index = 0; index < m_options.devices; ++index)
        m_devices.push_back(DefaultDevice(m_options, index));
}

DiscoveryResponder::~DiscoveryResponder()
{
    stop();
}

bool DiscoveryResponder::start(std::string *error)
{
    auto failed = [&](const char *what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        return false;
    };
    // A second start while running keeps the existing socket and thread.
    if (m_running.load())
        return true;
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return failed("socket");
    const int on = 1;
    // SO_REUSEADDR is set before bind so the port can be bound again after a recent close.
    // IP_PKTINFO makes recvmsg report the arrival interface and addresses, which sendReply needs.
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(m_socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    if (m_options.sendBufferBytes > 0) {
        setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &m_options.sendBufferBytes, sizeof m_options.sendBufferBytes);
        // SO_SNDBUFFORCE needs privilege on Linux. When it fails, the SO_SNDBUF request above
        // stays in effect, and neither result is checked.
        setsockopt(m_socket, SOL_SOCKET, SO_SNDBUFFORCE, &m_options.sendBufferBytes,
                   sizeof m_options.sendBufferBytes);
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(m_options.listenPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)
        return failed("bind");
    const std::vector<std::string> addresses =
        m_options.addresses.empty() ? localAddresses() : m_options.addresses;
    for (const std::string &address : addresses) {
        ip_mreq request{};
        inet_pton(AF_INET, m_options.group.c_str(), &request.imr_multiaddr);
        if (inet_pton(AF_INET, address.c_str(), &request.imr_interface) != 1)
            return failed(("address " + address).c_str());
        if (setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0)
            return failed(("group on " + address).c_str());
    }
    // The flag is set before the thread starts, so run's loop does not see false and exit
    // immediately.
    m_running.store(true);
    m_thread = std::thread([this] { run(); });
    return true;
}

void DiscoveryResponder::stop()
{
    // The thread is joined before the socket is closed, so run never polls or reads a descriptor
    // that has been closed. Without a start, this only clears the flag.
    m_running.store(false);
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

std::vector<DiscoveryDevice> DiscoveryResponder::devices() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_devices;
}

void DiscoveryResponder::setDevice(int index, const DiscoveryDevice &device)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // An out-of-range index is ignored.
    if (index >= 0 && size_t(index) < m_devices.size())
        m_devices[size_t(index)] = device;
}

std::vector<ReceivedDatagram> DiscoveryResponder::received() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

std::vector<AppliedCommand> DiscoveryResponder::commands() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_commands;
}

void DiscoveryResponder::setObserver(std::function<void(const ReceivedDatagram &, const AppliedCommand *)> observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_observer = std::move(observer);
}

void DiscoveryResponder::run()
{
    // 65536 bytes covers the largest UDP payload, so no datagram is truncated.
    std::vector<uint8_t> buffer(65536);
    while (m_running.load()) {
        pollfd entry{m_socket, POLLIN, 0};
        // The 100 ms timeout makes the loop recheck m_running at least that often, which bounds
        // how long stop() waits for the join.
        if (poll(&entry, 1, 100) <= 0)
            continue;
        sockaddr_in sender{};
        iovec piece{buffer.data(), buffer.size()};
        alignas(cmsghdr) char control[256];
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t length = recvmsg(m_socket, &message, 0);
        if (length < 0)
            continue;
        ReceivedDatagram datagram;
        datagram.bytes.assign(buffer.begin(), buffer.begin() + length);
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &sender.sin_addr, text, sizeof text);
        datagram.source = text;
        datagram.sourcePort = ntohs(sender.sin_port);
        std::string localAddress;
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_PKTINFO)
                continue;
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            datagram.ifIndex = uint32_t(info.ipi_ifindex);
            // ipi_addr is the destination in the packet header (group, broadcast or unicast);
            // ipi_spec_dst is the local address, which is later used as the reply's source.
            inet_ntop(AF_INET, &info.ipi_addr, text, sizeof text);
            datagram.destination = text;
            inet_ntop(AF_INET, &info.ipi_spec_dst, text, sizeof text);
            localAddress = text;
        }
        handle(datagram, localAddress);
    }
}

void DiscoveryResponder::handle(const ReceivedDatagram &datagram, const std::string &localAddress)
{
    {
        // The datagram is logged before it is parsed, so malformed and ignored datagrams also
        // appear in received().
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.push_back(datagram);
    }
    AppliedCommand command;
    bool understood = false;
    const std::vector<uint8_t> &b = datagram.bytes;
    if (b.size() >= kHeaders && be32(&b[28]) == kMagic) {
        const uint32_t code = be32(&b[32]);
        const uint32_t n = be32(&b[104]);
        const uint8_t type = b[12];
        // The declared payload length must be non-zero and fit in what follows the header. Because
        // the size is at least kHeaders here, the subtraction cannot wrap. Type 2 is a plain
        // payload and type 3 an enciphered one.
        if (n > 0 && n <= b.size() - kHeaders && (type == 2 || type == 3)) {
            if (code == kSearchRequest) {
                answerSearch(datagram, localAddress);
            } else if (code == kModifyNet || code == kReboot || code == kResetDefault || code == kAllSubnet) {
                std::string text;
                if (type == 2) {
                    text.assign(reinterpret_cast<const char *>(&b[kHeaders]), n);
                } else {
                    std::vector<char> plain(2048, '\0');
                    uint32_t plainLength = 0;
                    // The cipher parameters are read from header offsets 102, 37 and 68, the same
                    // places replyDatagram fills on encryption. A non-zero return leaves text
                    // empty, so the command counts as not understood.
                    if (PwDecryptDatagram(&b[kHeaders], n, int32_t(int8_t(b[102])), &b[37], 31, &b[68], 32,
                                          plain.data(), uint32_t(plain.size()), &plainLength)
                        == 0)
                        text.assign(plain.data());
                }
                // applyCommand takes m_lock itself, which is why the lock is not held across this
                // call.
                understood = !text.empty() && applyCommand(code, type == 3, text, &command);
            }
        }
    }
    std::function<void(const ReceivedDatagram &, const AppliedCommand *)> observer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (understood)
            m_commands.push_back(command);
        // The observer is copied under the lock and called after it is released. The callback can
        // then call received() or commands() without deadlocking on the non-recursive mutex.
        observer = m_observer;
    }
    if (observer)
        observer(datagram, understood ? &command : nullptr);
}

bool DiscoveryResponder::applyCommand(uint32_t code, bool enciphered, const std::string &text, AppliedCommand *command)
{
    static const std::map<uint32_t, const char *> elements = {
        {kModifyNet, "eth"}, {kReboot, "reboot"}, {kResetDefault, "reset"}, {kAllSubnet, "allsubnetonvif"}};
    tinyxml2::XMLDocument document;
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement *root = document.RootElement();
    // at() cannot throw here because handle only passes the four codes in the map.
    const tinyxml2::XMLElement *element = root ? root->FirstChildElement(elements.at(code)) : nullptr;
    uint8_t mac[6];
    if (!root || std::strcmp(root->Name(), "root") != 0 || !element || !parseMac(element->Attribute("mac"), mac))
        return false;
    command->code = code;
    command->enciphered = enciphered;
    // The command is filled in before any device is matched. When no device has the MAC, device
    // keeps its -1 default and true is still returned, so the command is logged.
    command->text = text;
    // The MAC is kept as written in the text, while matching compares bytes. "00:1A:2B:00:00:01"
    // therefore matches a device whose macText is lower case.
    command->mac = attribute(element, "mac");

    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t index = 0; index < m_devices.size(); ++index) {
        DiscoveryDevice &device = m_devices[index];
        if (std::memcmp(device.mac, mac, 6) != 0)
            continue;
        command->device = int(index);
        switch (code) {
        case kModifyNet: {
            device.ipDhcp = std::atoi(attribute(element, "ondhcp"));
            device.ip = attribute(element, "ip");
            device.submask = attribute(element, "submask");
            device.gateway = attribute(element, "gateway");
            const tinyxml2::XMLElement *dns = element->FirstChildElement("dns");
            // A missing dns child reads as dnsDhcp 0 with empty dns1 and dns2, through attribute's
            // null handling.
            device.dnsDhcp = std::atoi(attribute(dns, "ondhcp"));
            device.dns1 = attribute(dns, "dns1");
            device.dns2 = attribute(dns, "dns2");
            break;
        }
        case kReboot:
            ++device.reboots;
            break;
        case kResetDefault:
            ++device.resets;
            // A reset with reboot='1' counts as both a reset and a reboot.
            if (std::strcmp(attribute(element, "reboot"), "1") == 0)
                ++device.reboots;
            break;
        case kAllSubnet:
            device.allSubnet = std::atoi(attribute(element, "mode"));
            break;
        }
        // Only the first device with a matching MAC is changed.
        break;
    }
    return true;
}

std::vector<uint8_t> DiscoveryResponder::replyDatagram(const DiscoveryDevice &device) const
{
    std::map<std::string, std::string> values = {
        {"DeviceId", device.deviceId},
        {"DeviceName", device.deviceName},
        {"SN", device.serial},
        {"SoftwareVer", device.softwareVer},
        {"MachineType", device.machineType},
        {"HttpPort", std::to_string(device.httpPort)},
        {"DeviceType", std::to_string(device.deviceType)},
        {"Port", std::to_string(device.port)},
        {"UpdatePort", std::to_string(device.updatePort)},
        {"DeviceIp", device.ip},
        {"Gateway", device.gateway},
        {"Submask", device.submask},
        {"DNS1", device.dns1},
        {"DNS2", device.dns2},
        {"DHCP1", std::to_string(device.ipDhcp)},
        {"DHCP2", std::to_string(device.dnsDhcp)},
        {"MacAddress", device.macText()},
        {"OriginMacAddress", device.macText()},
        {"FactoryFlag", std::to_string(device.factoryFlag)},
        {"AllSubNetOnvif", std::to_string(device.allSubnet)},
        {"MachineInfo", device.machineInfo},
        {"RunningTime", std::to_string(device.runningTime)},
        {"AFVer", device.afVer},
        {"PtzTypeName", device.ptzTypeName},
        {"ChannelNum", std::to_string(device.channelNum)},
    };
    // The map orders attributes by key, and extra attributes replace a same-named default or add a
    // new one in that ordering.
    for (const auto &extra : device.extraAttributes)
        values[extra.first] = extra.second;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MulticastInfoCommand";
    for (const auto &value : values)
        text += " " + value.first + "='" + quoted(value.second) + "'";
    text += " />\n";

    std::vector<uint8_t> datagram(kHeaders, 0);
    datagram[0] = 0xFE;
    datagram[1] = 0x51;
    datagram[12] = m_options.encrypted ? 3 : 2;
    // The payload length at offset 104 is the plain text size even when the payload is enciphered.
    putBe32(&datagram[24], uint32_t(80 + text.size()));
    putBe32(&datagram[28], kMagic);
    putBe32(&datagram[32], kSearchReply);
    datagram[36] = 1;
    datagram[100] = 1;
    datagram[101] = 1;
    putBe32(&datagram[104], uint32_t(text.size()));
    if (!m_options.encrypted) {
        datagram.insert(datagram.end(), text.begin(), text.end());
        return datagram;
    }
    std::vector<uint8_t> cipher(text.size() + 1024, 0);
    uint32_t u1 = 0, u2 = 0, u3 = 0, mode = 0;
    if (PwEncryptDatagram(text.data(), uint32_t(text.size()), cipher.data(), uint32_t(cipher.size()), &u1,
                          &datagram[37], 31, &u2, &datagram[68], 32, &u3, &mode)
        != 0)
        return {};
    datagram[102] = uint8_t(mode);
    // Appends exactly text.size() bytes of the cipher buffer.
    datagram.insert(datagram.end(), cipher.begin(), cipher.begin() + long(text.size()));
    return datagram;
}

void DiscoveryResponder::sendReply(const std::vector<uint8_t> &datagram, const std::string &to,
                                   const ReceivedDatagram &request, const std::string &localAddress)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(m_options.replyPort);
    inet_pton(AF_INET, to.c_str(), &target.sin_addr);
    iovec piece{const_cast<uint8_t *>(datagram.data()), datagram.size()};
    // The buffer is sized for exactly one IP_PKTINFO message and zeroed, so CMSG_FIRSTHDR returns
    // a usable header.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &target;
    message.msg_namelen = sizeof target;
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    // Out through the interface the request came in on, from its address.
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = int(request.ifIndex);
    // When no packet info was received, localAddress is empty, inet_pton fails, and ipi_spec_dst
    // stays zero from info{}.
    inet_pton(AF_INET, localAddress.c_str(), &info.ipi_spec_dst);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    // A reply counts as sent only when the whole datagram was written; a short or failed send
    // counts as failed.
    if (sendmsg(m_socket, &message, 0) == ssize_t(datagram.size()))
        ++m_repliesSent;
    else
        ++m_repliesFailed;
}

void DiscoveryResponder::answerSearch(const ReceivedDatagram &request, const std::string &localAddress)
{
    // A copy of the devices is taken so that m_lock is not held while replies are built and sent.
    const std::vector<DiscoveryDevice> snapshot = devices();
    for (const DiscoveryDevice &device : snapshot) {
        const std::vector<uint8_t> reply = replyDatagram(device);
        if (reply.empty()) {
            ++m_repliesFailed;
            continue;
        }
        // With Both, each device's reply goes to the group first and then to the sender, so each
        // target gets one datagram per device.
        if (m_options.replyTo != ReplyTarget::Sender)
            sendReply(reply, m_options.group, request, localAddress);
        if (m_options.replyTo != ReplyTarget::Group)
            sendReply(reply, request.source, request, localAddress);
    }
}

} // namespace camsim
