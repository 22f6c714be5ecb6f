#ifndef ORKNET_TESTS_NETNS_H
#define ORKNET_TESTS_NETNS_H

// Network namespaces for the discovery tests: a "client" namespace for the
// library and a "device" namespace for the simulator, joined by veth pairs.
// Everything a test sends to the group or to the broadcast address stays in
// them; they are deleted when the Topology goes (and stale ones of dead test
// processes at the next start).

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace netns {

/** Empty when namespaces can be made here; else why not (not root, no ip). */
std::string unavailableReason();

class Topology
{
public:
    /** @p links veth pairs; link k joins 10.200.(k+1).1 (client side) and
     *  10.200.(k+1).2 (device side), each a /24. */
    explicit Topology(int links = 1);
    ~Topology();

    Topology(const Topology &) = delete;
    Topology &operator=(const Topology &) = delete;

    bool ok() const { return m_error.empty(); }
    const std::string &error() const { return m_error; }

    const std::string &clientNs() const { return m_client; }
    const std::string &deviceNs() const { return m_device; }
    static std::string clientAddress(int link);
    static std::string deviceAddress(int link);

private:
    bool run(const QStringList &arguments);

    std::string m_client;
    std::string m_device;
    std::string m_error;
};

/** A program running inside a namespace, its output read line by line. */
class Process
{
public:
    Process() = default;
    ~Process();

    bool start(const std::string &ns, const std::string &program, const QStringList &arguments);
    /** Waits until a line beginning with @p prefix arrived; false after @p timeoutMs. */
    bool waitForLine(const QByteArray &prefix, int timeoutMs);
    /** Closes the program's input (the simulator's signal to finish) and
     *  waits for it to end; kills it after @p timeoutMs. */
    bool finish(int timeoutMs);
    /** Exit status once finished (-1 for a crash or while running). */
    int exitCode() const;
    /** Every line so far (without line ends). */
    QList<QByteArray> lines();
    /** Lines beginning with @p prefix + " ", with the prefix cut. */
    QList<QByteArray> linesOf(const QByteArray &prefix);
    QByteArray errorOutput();

private:
    void collect();

    std::unique_ptr<QProcess> m_process;
    QByteArray m_pending;
    QList<QByteArray> m_lines;
};

} // namespace netns

#endif
