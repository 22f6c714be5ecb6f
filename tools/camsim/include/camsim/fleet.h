/*
 * camsim::Fleet — many cameras in one process, for load tests and benchmarks
 * of programs that hold a session on each.
 *
 * Each camera is a Simulator of its own (its own accounts, records, sessions,
 * faults and traffic record) on its own HTTP port of the same host; camera i
 * carries the identity of search reply i (name, MAC, serial, id, address), and
 * with discovery on, camera 0 answers the searches for all of them, each reply
 * naming its own camera's port.
 */
#ifndef CAMSIM_FLEET_H
#define CAMSIM_FLEET_H

#include <camsim/simulator.h>

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace camsim {

class Fleet
{
public:
    /** The most cameras a fleet holds (each takes a port, a listening socket
     *  and an accepting thread). */
    static constexpr int kMaxCameras = 4096;

    /**
     * @p count cameras built from @p options: camera 0 as @p options say,
     * camera i > 0 with the identity of search reply i. With a fixed
     * options.httpPort P, camera i listens on P + i; with 0, each on a free
     * port. The update and talk ports, and discovery, belong to camera 0.
     * @p count is held to 1 .. kMaxCameras.
     */
    Fleet(const Options &options, int count);
    ~Fleet();
    Fleet(const Fleet &) = delete;
    Fleet &operator=(const Fleet &) = delete;

    /** Starts every camera; false (see errorString), with none left running,
     *  when one cannot start. */
    bool start();
    /** Stops every camera. */
    void stop();
    QString errorString() const;

    int size() const;
    /** Camera @p index (0 .. size() - 1). */
    Simulator &camera(int index);
    /** The HTTP port of each camera, in camera order (after start()). */
    QList<quint16> httpPorts() const;

    /** Each camera's options: @p base with the identity of camera @p index. */
    static Options cameraOptions(const Options &base, int index);

private:
    Options m_options;
    std::vector<std::unique_ptr<Simulator>> m_cameras;
    QString m_error;
};

} // namespace camsim

#endif // CAMSIM_FLEET_H
