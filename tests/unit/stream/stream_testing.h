#ifndef ORKNET_TESTS_STREAM_TESTING_H
#define ORKNET_TESTS_STREAM_TESTING_H

// Helpers of the unit and end-to-end tests of the update and talk channels:
// an event recorder and firmware images.

#include <orknet/orknet.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

#include <cstring>
#include <string>
#include <functional>
#include <mutex>
#include <vector>

namespace streamtest {

struct Event {
    int32_t code = 0;
    UpdateProgressRecord progress{}; ///< for ORKNET_EVENT_UPDATE_PROGRESS
    TalkEventRecord talk{};          ///< for the talk events
};

class EventRecorder
{
public:
    /** The event function to install. */
    static int32_t ORKNET_CALL callback(int32_t code, void *data)
    {
        Event event;
        event.code = code;
        if (code == ORKNET_EVENT_UPDATE_PROGRESS)
            std::memcpy(&event.progress, data, sizeof event.progress);
        else if (code == ORKNET_EVENT_TALK_START || code == ORKNET_EVENT_TALK_STOP)
            std::memcpy(&event.talk, data, sizeof event.talk);
        std::function<void(const Event &)> hook;
        {
            std::lock_guard<std::mutex> lock(state().lock);
            state().events.push_back(event);
            hook = state().hook;
        }
        if (hook)
            hook(event);
        return 0;
    }

    /** Forgets what was recorded and the hook. */
    static void clear()
    {
        std::lock_guard<std::mutex> lock(state().lock);
        state().events.clear();
        state().hook = nullptr;
    }

    /** Runs @p hook on the raising thread for every later event. */
    static void setHook(std::function<void(const Event &)> hook)
    {
        std::lock_guard<std::mutex> lock(state().lock);
        state().hook = std::move(hook);
    }

    static std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(state().lock);
        return state().events;
    }

    /** The progress events as (stage, value) pairs, in order. */
    static std::vector<std::pair<uint32_t, uint32_t>> progress(uint32_t userValue)
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const Event &e : events()) {
            if (e.code == ORKNET_EVENT_UPDATE_PROGRESS && e.progress.userValue == userValue)
                out.emplace_back(e.progress.stage, e.progress.value);
        }
        return out;
    }

private:
    struct State {
        std::mutex lock;
        std::vector<Event> events;
        std::function<void(const Event &)> hook;
    };
    static State &state()
    {
        static State s;
        return s;
    }
};

/** An image of @p size bytes: the magic, the prepare byte at offset 25,
 *  then a pattern that differs from block to block. */
inline QByteArray image(int size, bool prepare = false)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 7 + 3 + (i >> 20));
    if (size >= 4)
        data.replace(0, 4, "ABUF");
    if (size > 25)
        data[25] = prepare ? 1 : 0;
    return data;
}

/** Writes @p content to @p path; the path, for convenience. */
inline QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

inline std::string sha256(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace streamtest

#endif
