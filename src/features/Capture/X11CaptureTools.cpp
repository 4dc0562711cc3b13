#include "X11CaptureTools.h"

#include "ChildDescriptors.h"
#include "ProcessRunner.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {
class FfmpegRecording final : public CaptureProcess {
public:
    FfmpegRecording()
    {
        m_process.setProgram(QStringLiteral("ffmpeg"));
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        // Its chatter is no line of our log.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.setWorkingDirectory(QDir::homePath());
        // A recorder must not outlive the program that shows it is recording.
        // Its file is private from the first byte (a recording cut off is adopted as it is).
        m_process.setChildProcessModifier([] {
            ChildDescriptors::markAboveStandardCloseOnExec();
            ::prctl(PR_SET_PDEATHSIG, SIGINT);
            ::umask(077);
        });
        connect(&m_process, &QProcess::finished, this, &FfmpegRecording::ended);
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                ended();
        });
    }
    ~FfmpegRecording() override
    {
        // Nobody hears of an end that the owner's own destruction brings about.
        blockSignals(true);
        if (m_process.state() != QProcess::NotRunning) {
            interrupt();
            finishWithin(2.0);
        }
    }

    bool start(const QStringList &arguments)
    {
        m_process.setArguments(arguments);
        m_process.start();
        return m_process.state() != QProcess::NotRunning;
    }

    bool isRunning() const override { return m_process.state() == QProcess::Running; }
    void interrupt() override
    {
        if (m_process.state() == QProcess::Running)
            ::kill(pid_t(m_process.processId()), SIGINT);
    }
    void finishWithin(double seconds) override
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(int(seconds * 1000))) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
        ended();
    }

private:
    void ended()
    {
        if (m_ended)
            return;
        m_ended = true;
        Q_EMIT exited();
    }

    QProcess m_process;
    bool m_ended = false;
};
}

X11CaptureTools::X11CaptureTools(ProcessRunner &runner, QString display)
    : m_runner(runner), m_display(std::move(display))
{}

QString X11CaptureTools::sessionDisplay()
{
    return qEnvironmentVariable("DISPLAY");
}

QStringList X11CaptureTools::screenshotArguments(const QString &path, bool interactive)
{
    // -u: without the pointer, as the desktops' own tools take them.
    QStringList args{QStringLiteral("-u")};
    if (interactive)
        args << QStringLiteral("-s");
    // "--" so a path can never be read as an option.
    args << QStringLiteral("--") << path;
    return args;
}

QStringList X11CaptureTools::recordingArguments(const QString &display, const QString &path)
{
    return {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"),
            QStringLiteral("30"), QStringLiteral("-i"), display,
            // H.264 needs even dimensions.
            QStringLiteral("-vf"), QStringLiteral("crop=trunc(iw/2)*2:trunc(ih/2)*2"), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"),
            QStringLiteral("+frag_keyframe+empty_moov+default_base_moof"), QStringLiteral("-f"), QStringLiteral("mov"),
            QStringLiteral("-n"), QStringLiteral("file:") + path};
}

void X11CaptureTools::screenshot(const QString &path, bool interactive, std::function<void(bool)> done)
{
    if (m_display.isEmpty()) {
        done(false);
        return;
    }
    // maim writes nothing to its output with a path: any answer at all is exit status 0.
    m_runner.run(QStringLiteral("maim"), screenshotArguments(path, interactive),
                 interactive ? selectionTimeout : screenshotTimeout,
                 [done = std::move(done)](const std::optional<QString> &output) { done(output.has_value()); });
}

std::unique_ptr<CaptureProcess> X11CaptureTools::startRecording(const QString &path)
{
    if (m_display.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return nullptr;
    auto recording = std::make_unique<FfmpegRecording>();
    if (!recording->start(recordingArguments(m_display, path)))
        return nullptr;
    return recording;
}
