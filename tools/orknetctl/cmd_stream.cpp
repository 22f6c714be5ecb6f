// orknetctl update, orknetctl talk: the firmware update and talk channels.

#include "cli.h"

#include <orknet/orknet.h>

#include <QFile>
#include <QJsonObject>

#include <chrono>
#include <cstdio>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace orknetctl;

namespace {

/** One progress line on stderr: redrawn in place on a terminal, else a new
 *  line whenever the text changes in a way worth logging. */
class ProgressLine
{
public:
    // Decides once, at construction, whether stderr is a terminal. On Windows m_terminal stays
    // false, so only milestone texts are ever printed, each as a full line.
    ProgressLine()
    {
#ifndef _WIN32
        m_terminal = isatty(STDERR_FILENO);
#endif
    }

    /** Shows @p text; @p milestone marks a state a log should keep. */
    void show(const QString &text, bool milestone)
    {
        // A repeated text is dropped before anything is printed, so a callback that reports the
        // same value many times leaves one line in a log. On a terminal it also causes no redraw.
        if (text == m_last)
            return;
        m_last = text;
        // On a terminal "\r\033[K" moves the cursor back to column 0 and erases the line, so each
        // call overwrites the last text. Off a terminal a non-milestone text is still remembered
        // in m_last but is not printed.
        if (m_terminal)
            std::fprintf(stderr, "\r\033[K%s", text.toLocal8Bit().constData());
        else if (milestone)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        // The terminal text has no trailing newline, so the flush is what makes each redraw appear
        // at once.
        std::fflush(stderr);
    }

    /** Ends the line that show() kept redrawing. */
    void done()
    {
        // Only a terminal is left with an unfinished line, and the newline moves later output
        // below it. Clearing m_last lets the next show() print even if its text equals the last
        // one.
        if (m_terminal && !m_last.isEmpty())
            std::fprintf(stderr, "\n");
        m_last.clear();
    }

private:
    bool m_terminal = false;
    QString m_last;
};

// The event callbacks get only an event number and its data, with no context pointer. The line
// they share with runUpdate and runTalk therefore lives in this function-local static, which is
// created on first use.
ProgressLine &progressLine()
{
    static ProgressLine line;
    return line;
}

// The percent is clamped to 100 only for the fill; the number shown is the raw value,
// right-aligned to three places. Example: 37 gives 37*30/100 = 11 '#' and 19 spaces, "[###########
// ]  37%".
QString bar(uint32_t percent)
{
    constexpr int kWidth = 30;
    const int filled = int(qMin<uint32_t>(percent, 100)) * kWidth / 100;
    return QStringLiteral("[%1%2] %3%").arg(QString(filled, QLatin1Char('#')), QString(kWidth - filled, QLatin1Char(' ')))
        .arg(percent, 3);
}

// Returns 0 for every event. Events other than update progress, and progress events with no data,
// are ignored. Any stage other than sending or device is shown as "finished".
int32_t ORKNET_CALL onUpdateEvent(int32_t event, void *data)
{
    if (event != ORKNET_EVENT_UPDATE_PROGRESS || !data)
        return 0;
    const auto *record = static_cast<const UpdateProgressRecord *>(data);
    switch (record->stage) {
    case ORKNET_UPDATE_STAGE_SENDING:
        // While sending, a value is a milestone only when it is a multiple of 25 (0, 25, 50, 75)
        // or exactly 100, so a log keeps a few lines. On a terminal every new percent redraws the
        // bar.
        progressLine().show(QStringLiteral("sending   %1").arg(bar(record->value)),
                            record->value % 25 == 0 || record->value == 100);
        break;
    case ORKNET_UPDATE_STAGE_DEVICE:
        // Each distinct percent the device reports while it writes the image is a milestone, so
        // logs keep all of them.
        progressLine().show(QStringLiteral("device    %1").arg(bar(record->value)), true);
        break;
    default:
        // Because show() drops repeats, several end-stage events print "finished" only once.
        progressLine().show(QStringLiteral("finished"), true);
        break;
    }
    return 0;
}

// Prints the talk channel opening and closing on stderr and ignores every other event.
int32_t ORKNET_CALL onTalkEvent(int32_t event, void *)
{
    if (event == ORKNET_EVENT_TALK_START)
        std::fprintf(stderr, "talk channel open\n");
    else if (event == ORKNET_EVENT_TALK_STOP)
        std::fprintf(stderr, "talk channel closed\n");
    return 0;
}

/** HOST:PORT of a stream command; the port is required (these ports have no
 *  common default: a device search shows a device's update port). Returns 0
 *  or the exit status after saying why the target is bad. */
int target(const Args &args, const QString &usage, QString *host, uint16_t *port)
{
    const QString error = splitHostPort(args.positional(0), host, port, 0);
    if (!error.isEmpty())
        return fail(QStringLiteral("%1\n%2").arg(error, usage), 2);
    // Port 0 here can only mean that no port was given, since splitHostPort rejects an explicit 0.
    if (*port == 0)
        return fail(QStringLiteral("%1 needs a port: HOST:PORT (the device's own port for this service)\n%2")
                        .arg(args.positional(0), usage),
                    2);
    return 0;
}

/** The firmware image header the device expects: 48 bytes, starting with "ABUF". */
int checkImage(const QString &path, qint64 *size)
{
    // Only the first 48 bytes are read, to check the header. The file size is kept for the JSON
    // report.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()), 2);
    const QByteArray header = file.read(48);
    *size = file.size();
    // A file shorter than the header is rejected before the "ABUF" check. Both rejections use exit
    // status 2 under the name bad_image.
    if (header.size() < 48)
        return failNamed(QStringLiteral("%1 is not a firmware image: it is shorter than the 48-byte image header; "
                                        "nothing was sent").arg(path),
                         QStringLiteral("bad_image"), 2);
    if (!header.startsWith("ABUF"))
        return failNamed(QStringLiteral("%1 is not a firmware image: it does not begin with \"ABUF\"; nothing was "
                                        "sent").arg(path),
                         QStringLiteral("bad_image"), 2);
    return 0;
}

int runUpdate(const Args &args)
{
    const bool json = args.flag(QStringLiteral("json"));
    const QString usage = QStringLiteral("usage: orknetctl update HOST:PORT IMAGE -u USER [-p PASSWORD]");
    // Every check up to the login (arguments, target, image, user, password, lengths) runs before
    // any network call, so each of them exits with status 2 and nothing is sent.
    if (args.positionalCount() != 2)
        return fail(usage, 2);
    QString host;
    uint16_t port = 0;
    if (const int status = target(args, usage, &host, &port))
        return status;
    const QString image = args.positional(1);
    qint64 size = 0;
    if (const int status = checkImage(image, &size))
        return status;
    const QString user = userName(args);
    if (user.isEmpty())
        return fail(QStringLiteral("give the update account with -u USER (or set ORKNET_USER)"), 2);
    QString pass;
    // The password comes from -p, then ORKNET_PASSWORD, then a prompt that names the user, host
    // and port.
    if (const int status = password(args, QStringLiteral("Password for %1 at %2:%3: ").arg(user, host).arg(port), &pass))
        return status;
    // The login message has fixed fields for both texts.
    if (user.toUtf8().size() > 31 || pass.toUtf8().size() > 15)
        return fail(QStringLiteral("the update login takes a user name of at most 31 bytes and a password of at most 15"), 2);

    // The callback is registered before the login and the update so that progress events reach
    // onUpdateEvent. The call takes no handle, so it is not tied to this session.
    ORKNET_SetEventCallback(&onUpdateEvent);
    ORKNET_HANDLE handle = 0;
    // The UTF-8 copies are locals that outlive the login call, so the pointers handed to
    // ORKNET_LoginUpdate stay valid. The lambda captures by reference and fills handle.
    const QByteArray hostBytes = host.toUtf8(), userBytes = user.toUtf8(), passBytes = pass.toUtf8();
    // credentials is true here, so a positive refusal from the device is reported as a wrong user
    // name or password.
    if (const int status = runLogin(QStringLiteral("update login"), host, port, true, [&] {
            return ORKNET_LoginUpdate(hostBytes.constData(), port, userBytes.constData(), passBytes.constData(), 0,
                                      &handle);
        }))
        return status;
    // The result is checked only after the progress line is ended and the session is logged out,
    // so both happen on success and on failure alike.
    const int32_t result = ORKNET_Update(handle, image.toUtf8().constData(), 0);
    progressLine().done();
    ORKNET_LogoutUpdate(handle);
    if (result != ORKNET_OK)
        return failResult(QStringLiteral("update failed: %1").arg(describeResult(result)), result);
    // bytes is the file size found by checkImage, stored as a double because that is JSON's number
    // type.
    if (json)
        outJson(QJsonObject{{QStringLiteral("host"), host},
                            {QStringLiteral("port"), port},
                            {QStringLiteral("image"), image},
                            {QStringLiteral("bytes"), double(size)},
                            {QStringLiteral("result"), resultName(result)}});
    else
        out(QStringLiteral("update finished: the device has written the image"));
    return 0;
}

int runTalk(const Args &args)
{
    const bool json = args.flag(QStringLiteral("json"));
    bool sizeOk = false, intervalOk = false;
    // The options are parsed and range-checked before the positional count, so a bad option value
    // is reported first. Defaults: 320 bytes per frame and 20 ms between frames.
    const uint frameBytes = args.option(QStringLiteral("frame-bytes"), QStringLiteral("320")).toUInt(&sizeOk);
    const uint intervalMs = args.option(QStringLiteral("interval-ms"), QStringLiteral("20")).toUInt(&intervalOk);
    // The 1 MiB cap keeps int(frameBytes) below in range for the frame buffer.
    if (!sizeOk || frameBytes == 0 || frameBytes > (1u << 20))
        return fail(QStringLiteral("--frame-bytes takes 1 to 1048576"), 2);
    // An interval of 0 sends the frames back to back without pausing.
    if (!intervalOk || intervalMs > 10000)
        return fail(QStringLiteral("--interval-ms takes 0 to 10000"), 2);
    const QString usage = QStringLiteral("usage: orknetctl talk HOST:PORT FILE [--frame-bytes N] [--interval-ms N]");
    if (args.positionalCount() != 2)
        return fail(usage, 2);
    QString host;
    uint16_t port = 0;
    if (const int status = target(args, usage, &host, &port))
        return status;
    // The file is opened before the login, so an unreadable file exits with status 2 without
    // contacting the device.
    QFile file(args.positional(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()), 2);

    ORKNET_SetEventCallback(&onTalkEvent);
    ORKNET_HANDLE handle = 0;
    const QByteArray hostBytes = host.toUtf8();
    // The talk login passes no user or password, and credentials is false, so a positive refusal
    // reads "the device refused it".
    if (const int status = runLogin(QStringLiteral("talk login"), host, port, false, [&] {
            return ORKNET_LoginTalk(hostBytes.constData(), port, 0, 0, 0, &handle);
        }))
        return status;

    const qint64 total = file.size();
    // Ceiling division, used only for the progress text. Example: 1000 bytes with 320-byte frames
    // gives (1000+319)/320 = 4 frames of 320, 320, 320 and 40 bytes. An empty file gives 0 frames,
    // and the loop ends at its first read.
    const qint64 frames = (total + frameBytes - 1) / frameBytes;
    // One buffer is reused for every frame. The last frame may be short, so only n bytes of it are
    // sent.
    QByteArray frame(int(frameBytes), '\0');
    qint64 sent = 0;
    qint64 bytes = 0;
    // Each deadline is the previous deadline plus the interval, not the time after a send. Time
    // spent in ORKNET_SendTalkData therefore does not add up into drift. After a slow send,
    // sleep_until returns at once and later frames catch up.
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        const qint64 n = file.read(frame.data(), frameBytes);
        // A read error and the end of the file both end the loop, so a read error is reported like
        // a finished file.
        if (n <= 0)
            break;
        const int32_t result = ORKNET_SendTalkData(handle, frame.constData(), uint32_t(n));
        // A failed send ends the progress line, logs out and reports how many frames had already
        // gone out.
        if (result != ORKNET_OK) {
            progressLine().done();
            ORKNET_LogoutTalk(handle);
            return failResult(QStringLiteral("talk failed after %1 frames: %2").arg(sent).arg(describeResult(result)),
                              result);
        }
        ++sent;
        bytes += n;
        // The last frame and every 50th frame are milestones; at the default 20 ms, 50 frames are
        // about one second of audio.
        progressLine().show(QStringLiteral("talk      frame %1/%2, %3 bytes").arg(sent).arg(frames).arg(bytes),
                            sent == frames || sent % 50 == 0);
        next += std::chrono::milliseconds(intervalMs);
        std::this_thread::sleep_until(next);
    }
    progressLine().done();
    ORKNET_LogoutTalk(handle);
    if (json)
        outJson(QJsonObject{{QStringLiteral("host"), host},
                            {QStringLiteral("port"), port},
                            {QStringLiteral("frames"), double(sent)},
                            {QStringLiteral("bytes"), double(bytes)}});
    else
        out(QStringLiteral("talk finished: %1 frames, %2 bytes").arg(sent).arg(bytes));
    return 0;
}

} // namespace

// The exit-status text must stay in step with runUpdate: every check before the login fails with
// status 2, and device failures go through failResult.
ORKNETCTL_COMMAND({QStringLiteral("update"), QStringLiteral("upload a firmware image to a device's update port"),
                   QStringLiteral("HOST:PORT IMAGE"),
                   QStringLiteral("Checks that IMAGE is a firmware image (a 48-byte header that begins with\n"
                                  "\"ABUF\"), logs in on the device's firmware update port, sends IMAGE in 1 MiB\n"
                                  "blocks with a progress bar on stderr, then shows the device's own progress\n"
                                  "while it writes the image, and ends with the result. The update account's\n"
                                  "password has at most 15 characters."),
                   loginOptions(),
                   QStringLiteral("0 when the device has written the image; 1 when the device\n"
                                  "cannot be reached, refuses the login or the image, or fails to write it; 2\n"
                                  "for bad arguments, an unreadable IMAGE or one that is not a firmware image\n"
                                  "(nothing is sent then)."),
                   {QStringLiteral("orknetctl update 192.168.1.64:5001 fw.bin -u admin")},
                   runUpdate, nullptr, true});

// Talk registers only its two frame options, not loginOptions(), because its login sends no
// credentials. The ranges in the help text mirror the checks in runTalk.
ORKNETCTL_COMMAND({QStringLiteral("talk"), QStringLiteral("stream a raw audio file to a device's talk port"),
                   QStringLiteral("HOST:PORT FILE"),
                   QStringLiteral("Opens the device's talk channel and sends FILE as audio frames of N bytes\n"
                                  "(default 320), one every --interval-ms milliseconds (default 20), with a\n"
                                  "progress line on stderr. The bytes are sent as they are: the encoding is the\n"
                                  "device's (for example 8 kHz 16-bit mono PCM: 320 bytes per 20 ms)."),
                   {QCommandLineOption(QStringLiteral("frame-bytes"), QStringLiteral("bytes per frame, 1 to 1048576 (default 320)"),
                                       QStringLiteral("N")),
                    QCommandLineOption(QStringLiteral("interval-ms"), QStringLiteral("pause between frames, 0 to 10000 (default 20)"),
                                       QStringLiteral("N"))},
                   QStringLiteral("0 when the file was sent; 1 when the device cannot be reached or\n"
                                  "refuses the channel; 2 for bad arguments or an unreadable FILE."),
                   {QStringLiteral("orknetctl talk 192.168.1.64:5002 tone.raw --frame-bytes 320")},
                   runTalk, nullptr, true});
