#pragma once

#include "CaptureTools.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// A recording tool the test ends: end() writes `bytes` into its file first (none when
// negative) and reports the exit.
class FakeCaptureProcess final : public CaptureProcess {
public:
    explicit FakeCaptureProcess(QString path, std::function<void(const QString &)> note)
        : m_path(std::move(path)), m_note(std::move(note))
    {}

    bool isRunning() const override { return m_running; }
    void interrupt() override
    {
        ++interrupts;
        m_note(QStringLiteral("capture.interrupt"));
    }
    void finishWithin(double seconds) override
    {
        waitedFor = seconds;
        m_note(QStringLiteral("capture.finishWithin"));
        end(bytesAtQuit);
    }

    void end(qint64 bytes)
    {
        if (!m_running)
            return;
        if (bytes >= 0) {
            QFile f(m_path);
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(bytes, 'm'));
        }
        m_running = false;
        Q_EMIT exited();
    }

    int interrupts = 0;
    double waitedFor = -1;
    // What a quit finds the tool to have written when it ends.
    qint64 bytesAtQuit = 5000;

private:
    QString m_path;
    std::function<void(const QString &)> m_note;
    bool m_running = true;
};

// Capture tools that start whatever they are asked to (unless told otherwise) and record each
// call; the test ends screenshots with finishScreenshot() and recordings through `recorder`.
class FakeCaptureTools final : public CaptureTools {
public:
    struct Screenshot {
        QString path;
        bool interactive;
        std::function<void(bool)> done;
    };

    void screenshot(const QString &path, bool interactive, std::function<void(bool)> done) override
    {
        note(QStringLiteral("capture.screenshot(%1)").arg(interactive));
        screenshots.push_back({path, interactive, std::move(done)});
    }
    std::unique_ptr<CaptureProcess> startRecording(const QString &path) override
    {
        note(QStringLiteral("capture.startRecording"));
        recordings.append(path);
        if (!canRecord)
            return nullptr;
        auto process = std::make_unique<FakeCaptureProcess>(path, [this](const QString &what) { note(what); });
        recorder = process.get();
        return process;
    }

    // Ends the screenshot at `index`: the tool leaves `file` (nothing when none) and exits with
    // status 0 when `succeeded`.
    void finishScreenshot(int index, const std::optional<QByteArray> &file, bool succeeded = true)
    {
        const Screenshot &shot = screenshots.at(size_t(index));
        if (file) {
            QFile f(shot.path);
            if (f.open(QIODevice::WriteOnly))
                f.write(*file);
        }
        shot.done(succeeded);
    }

    // A PNG of `size` as maim writes one: a small region is a few hundred bytes.
    static QByteArray png(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    bool canRecord = true;
    std::vector<Screenshot> screenshots;
    QStringList recordings;
    QPointer<FakeCaptureProcess> recorder;
    // Hears every call, e.g. a journal of a test.
    std::function<void(const QString &)> onCall;

private:
    void note(const QString &what)
    {
        if (onCall)
            onCall(what);
    }
};
