/*
 * Builds and removes the test namespaces with the ip command, and runs helper programs inside
 * them. Every ip call goes through ipCommand, which merges the output channels and gives up after
 * 20 s. Topology::run keeps only the first failure, so ok() turns false at the first failing
 * command and the link loop stops. Namespace names carry the creating process id, which lets
 * removeStale delete namespaces whose owner has died before a new Topology makes its own. Process
 * wraps a QProcess started under "ip netns exec" and gathers its stdout into complete lines for
 * waitForLine, lines and linesOf.
 */
#include "netns.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <random>

#include <unistd.h>

namespace netns {

namespace {

// Each name is this prefix, then the owner's pid, a dash, a random number and "-c" or "-d";
// removeStale relies on that layout.
const char kPrefix[] = "orknet-nt-";

// Returns ip's exit code, or -1 when ip did not finish within 20 s (it is then killed) or ended by
// a crash; with output set, stdout and stderr arrive merged.
int ipCommand(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess ip;
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start(QStringLiteral("ip"), arguments);
    if (!ip.waitForFinished(20000)) {
        ip.kill();
        ip.waitForFinished(2000);
        return -1;
    }
    if (output)
        *output = ip.readAll();
    return ip.exitStatus() == QProcess::NormalExit ? ip.exitCode() : -1;
}

// Namespaces left by test processes that died before deleting them.
void removeStale()
{
    QByteArray list;
    if (ipCommand({QStringLiteral("netns"), QStringLiteral("list")}, &list) != 0)
        return;
    for (const QByteArray &line : list.split('\n')) {
        // Only the first blank-separated word of a line is taken as the name.
        const QByteArray name = line.split(' ').value(0);
        if (!name.startsWith(kPrefix))
            continue;
        // sizeof kPrefix counts the terminator, hence the -1: "orknet-nt-1234-56789-c" leaves
        // "1234-56789-c", whose first piece gives pid 1234.
        const pid_t owner = pid_t(name.mid(int(sizeof kPrefix) - 1).split('-').value(0).toInt());
        // Signal 0 only probes; only ESRCH (no such process) deletes, so a namespace whose owner
        // may still live is kept.
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH)
            ipCommand({QStringLiteral("netns"), QStringLiteral("delete"), QString::fromLatin1(name)});
    }
}

} // namespace

std::string unavailableReason()
{
    if (geteuid() != 0)
        return "network namespaces need root (run the suite as root, as CI does)";
    QByteArray output;
    // ip -V fails, or gives -1, when ip cannot be started.
    if (ipCommand({QStringLiteral("-V")}, &output) != 0)
        return "the ip command (iproute2) is missing";
    return std::string();
}

std::string Topology::clientAddress(int link)
{
    return "10.200." + std::to_string(link + 1) + ".1";
}

std::string Topology::deviceAddress(int link)
{
    return "10.200." + std::to_string(link + 1) + ".2";
}

bool Topology::run(const QStringList &arguments)
{
    QByteArray output;
    if (ipCommand(arguments, &output) == 0)
        return true;
    // Only the first failure is kept, so error() names the command that broke the set-up.
    if (m_error.empty())
        m_error = "ip " + arguments.join(QLatin1Char(' ')).toStdString() + ": " + output.trimmed().toStdString();
    return false;
}

Topology::Topology(int links)
{
    // Cleared before this process makes its own namespaces.
    removeStale();
    std::random_device random;
    // The random part keeps names apart when a pid is reused.
    const std::string tag = std::string(kPrefix) + std::to_string(getpid()) + "-" + std::to_string(random() % 1000000);
    m_client = tag + "-c";
    m_device = tag + "-d";
    const QString client = QString::fromStdString(m_client);
    const QString device = QString::fromStdString(m_device);
    // On a failed add the constructor returns with ok() false; the destructor still tries to
    // delete both names.
    if (!run({"netns", "add", client}) || !run({"netns", "add", device}))
        return;
    for (const QString &ns : {client, device})
        run({"-n", ns, "link", "set", "lo", "up"});
    // ok() is checked per link only, so the later steps of a failing link still run.
    for (int link = 0; link < links && ok(); ++link) {
        const QString near = QStringLiteral("okc%1").arg(link);
        const QString far = QStringLiteral("okd%1").arg(link);
        // The veth is made in the client namespace and its peer is moved straight into the device
        // namespace.
        run({"-n", client, "link", "add", near, "type", "veth", "peer", "name", far, "netns", device});
        run({"-n", client, "addr", "add", QString::fromStdString(clientAddress(link) + "/24"), "dev", near});
        run({"-n", device, "addr", "add", QString::fromStdString(deviceAddress(link) + "/24"), "dev", far});
        run({"-n", client, "link", "set", near, "up"});
        run({"-n", device, "link", "set", far, "up"});
    }
}

Topology::~Topology()
{
    // Deletion failures are ignored.
    for (const std::string &ns : {m_client, m_device})
        if (!ns.empty())
            ipCommand({QStringLiteral("netns"), QStringLiteral("delete"), QString::fromStdString(ns)});
}

Process::~Process()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool Process::start(const std::string &ns, const std::string &program, const QStringList &arguments)
{
    // Each start replaces the previous QProcess; collect and the other readers need a start first.
    m_process = std::make_unique<QProcess>();
    QStringList all{QStringLiteral("netns"), QStringLiteral("exec"), QString::fromStdString(ns),
                    QString::fromStdString(program)};
    all += arguments;
    m_process->start(QStringLiteral("ip"), all);
    // False when the program has not started within 10 s.
    return m_process->waitForStarted(10000);
}

void Process::collect()
{
    // A trailing partial line stays in m_pending until its line feed arrives.
    m_pending += m_process->readAllStandardOutput();
    int end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines.append(m_pending.left(end));
        m_pending.remove(0, end + 1);
    }
}

bool Process::waitForLine(const QByteArray &prefix, int timeoutMs)
{
    // All lines are scanned each time, so a line that arrived earlier counts too; waited counts 50
    // ms steps, which end early when output arrives, so the real wait can be shorter than
    // timeoutMs.
    for (int waited = 0;; waited += 50) {
        collect();
        for (const QByteArray &line : m_lines)
            if (line.startsWith(prefix))
                return true;
        // An ended program cannot send more, so its absent line is reported at once.
        if (waited >= timeoutMs || m_process->state() == QProcess::NotRunning)
            return false;
        m_process->waitForReadyRead(50);
    }
}

bool Process::finish(int timeoutMs)
{
    m_process->closeWriteChannel();
    const bool ended = m_process->waitForFinished(timeoutMs);
    if (!ended) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    // Picks up the output written just before the program ended.
    collect();
    return ended;
}

int Process::exitCode() const
{
    if (!m_process || m_process->state() != QProcess::NotRunning || m_process->exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process->exitCode();
}

QList<QByteArray> Process::lines()
{
    collect();
    return m_lines;
}

QList<QByteArray> Process::linesOf(const QByteArray &prefix)
{
    QList<QByteArray> found;
    for (const QByteArray &line : lines())
        if (line.startsWith(prefix + ' '))
            found.append(line.mid(prefix.size() + 1));
    return found;
}

QByteArray Process::errorOutput()
{
    // Reads what stderr holds now; a second call returns only later output.
    return m_process ? m_process->readAllStandardError() : QByteArray();
}

} // namespace netns
