/*
 * Builds and runs a set of simulated cameras, each a Simulator with its own options. Camera 0
 * keeps the base options and answers searches for the whole set. Every other camera takes its
 * identity from the search reply for its index, gets the base HTTP port plus its index, and has
 * search, update and talk turned off. start() brings up cameras 1 and on first, then hands their
 * ports to camera 0 before starting it. Any failure stops every camera.
 */
#include <camsim/fleet.h>

#include <discovery_responder.h>

#include <QtGlobal>

namespace camsim {

Options Fleet::cameraOptions(const Options &base, int index)
{
    Options options = base;
    // Camera 0 is the base device, so its options pass through unchanged.
    if (index == 0)
        return options;
    // The identity search reply `index` gives, so that a program that found
    // the device by searching sees the same values in its records.
    DiscoveryOptions discovery;
    const DiscoveryDevice device = DefaultDevice(discovery, index);
    options.deviceName = QString::fromStdString(device.deviceName);
    options.deviceId = QString::fromStdString(device.deviceId);
    options.serial = QString::fromStdString(device.serial);
    options.ipAddress = QString::fromStdString(device.ip);
    options.macAddress = QString::asprintf("%02x:%02x:%02x:%02x:%02x:%02x", device.mac[0], device.mac[1],
                                           device.mac[2], device.mac[3], device.mac[4], device.mac[5]);
    // A base port of 0 is copied to every camera as is; otherwise camera i gets base + i, so 8080
    // gives 8082 for camera 2.
    if (base.httpPort != 0)
        options.httpPort = quint16(base.httpPort + index);
    options.updatePort = -1;
    options.talkPort = -1;
    // Only camera 0 answers searches, so the others neither search nor count extra search devices.
    options.discovery = false;
    options.discoveryDevices = 1;
    return options;
}

Fleet::Fleet(const Options &options, int count) : m_options(options)
{
    // Out-of-range counts are clamped, so 0 or a negative count still builds one camera.
    count = qBound(1, count, kMaxCameras);
    if (m_options.discovery)
        m_options.discoveryDevices = count; // camera 0 answers for every camera
    m_cameras.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_cameras.push_back(std::make_unique<Simulator>(cameraOptions(m_options, i)));
}

Fleet::~Fleet()
{
    stop();
}

bool Fleet::start()
{
    // Camera 0 last: its search replies name the ports the others bound.
    for (size_t i = 1; i < m_cameras.size(); ++i) {
        // On the first failure, every camera is stopped, including those already started, and the
        // index and cause are kept for errorString().
        if (!m_cameras[i]->start()) {
            m_error = QStringLiteral("camera %1: %2").arg(i).arg(m_cameras[i]->errorString());
            stop();
            return false;
        }
    }
    // Cameras that are not running report 0 here, and camera 0 itself has not started yet.
    m_cameras[0]->setDiscoveryHttpPorts(httpPorts());
    if (!m_cameras[0]->start()) {
        m_error = m_cameras[0]->errorString();
        stop();
        return false;
    }
    return true;
}

void Fleet::stop()
{
    for (const auto &camera : m_cameras)
        camera->stop();
}

QString Fleet::errorString() const
{
    return m_error;
}

int Fleet::size() const
{
    return int(m_cameras.size());
}

Simulator &Fleet::camera(int index)
{
    // at() throws std::out_of_range for an index outside 0..size()-1.
    return *m_cameras.at(size_t(index));
}

QList<quint16> Fleet::httpPorts() const
{
    QList<quint16> ports;
    for (const auto &camera : m_cameras)
        ports.append(camera->isRunning() ? camera->httpPort() : quint16(0));
    return ports;
}

} // namespace camsim
