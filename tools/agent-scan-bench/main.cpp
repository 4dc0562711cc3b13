// Builds 200 projects of 10 transcripts (about 1 GB; six written just now, the rest hours ago)
// and prints, in milliseconds, the median cost of one monitor scan (transcripts and approvals):
//   <unchanged cycle> <one appended line> <unchanged cycle without a folder watcher>
//   <full re-read of the six>
// With the program's folder watcher a cycle looks only at the transcripts it reported; without
// one every cycle walks all 2000.
// usage: agent-scan-bench [folder] [runs]
#include "AgentSessionScanner.h"
#include "ApprovalsFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {
constexpr int kProjects = 200;
constexpr int kFiles = 10;
constexpr qint64 kFileBytes = 512 * 1024; // 2000 files: 1 GB

QByteArray transcriptLine(int i)
{
    QByteArray text(900, 'x');
    return QByteArray(R"({"cwd":"/home/u/src/project","type":"assistant","message":{"role":"assistant",)"
                      R"("usage":{"input_tokens":)")
           + QByteArray::number(1000 + i) + R"(,"output_tokens":12},"content":[{"type":"text","text":")" + text
           + "\"}]}}\n";
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/agent-scan-XXXXXX")
                                : QDir::tempPath() + QStringLiteral("/agent-scan-XXXXXX"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    const QString projects = temp.filePath(QStringLiteral("projects"));
    const QString events = temp.filePath(QStringLiteral("claude-events.jsonl"));
    const QString approvals = temp.filePath(QStringLiteral("approvals"));
    QDir().mkpath(approvals);

    QByteArray body;
    for (int i = 0; body.size() < kFileBytes; ++i)
        body += transcriptLine(i);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QString> recent;
    for (int p = 0; p < kProjects; ++p) {
        const QString folder = projects + QStringLiteral("/-home-u-src-project%1").arg(p);
        QDir().mkpath(folder);
        for (int f = 0; f < kFiles; ++f) {
            const QString path = folder + QStringLiteral("/%1.jsonl").arg(f);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size()) {
                std::fprintf(stderr, "agent-scan-bench: cannot write %s\n", qPrintable(path));
                return 1;
            }
            file.flush();
            const bool isRecent = p < 6 && f == 0;
            file.setFileTime(isRecent ? now.addSecs(-p) : now.addSecs(-7200), QFileDevice::FileModificationTime);
            if (isRecent)
                recent.append(path);
        }
    }

    AgentSessionScanner scanner(projects, events);
    const ApprovalsFolder folder(approvals);
    const auto cycle = [&](const AgentSessionScanner::Hints &hints) {
        scanner.scan(QDateTime::currentDateTimeUtc(), hints);
        folder.scan(QDateTime::currentDateTimeUtc());
    };
    cycle({}); // the walk and first read of the six

    std::vector<double> unchanged, appended, walked, full;
    const QByteArray line = transcriptLine(0);
    for (int r = 0; r < runs; ++r) {
        unchanged.push_back(timeMs([&] { cycle({false, {}}); }));
        const QString path = recent[r % recent.size()];
        QFile file(path);
        if (file.open(QIODevice::Append))
            file.write(line);
        file.close();
        appended.push_back(timeMs([&] { cycle({false, {path}}); }));
        walked.push_back(timeMs([&] { cycle({}); }));
        full.push_back(timeMs([&] {
            AgentSessionScanner fresh(projects, events);
            fresh.scan(QDateTime::currentDateTimeUtc());
            folder.scan(QDateTime::currentDateTimeUtc());
        }));
    }
    std::printf("%.3f %.3f %.3f %.3f\n", medianOf(unchanged), medianOf(appended), medianOf(walked), medianOf(full));
    return 0;
}
