// Builds a reminders folder of 2,000 VTODO files in 10 lists (a tenth of them completed, half
// of those in the last week) and prints, in milliseconds and megabytes:
//   <first refresh> <refresh after one change> <main-thread merge> <store MB> <view first frame> <view revisit> <view MB>
// The first refresh runs from the store's start to its reminders; the refresh after one change
// from the watcher's change signal (after its 0.5 s gathering) to the store's new reminders;
// the merge is the store's work on the main thread with the source's answer, the slowest of the
// runs. The view is the to-do module (TodoView) over that store: from loading it to its first
// frame, once on the first visit and as the median of later visits, and what it adds to the
// resident memory. Medians of the runs unless said.
// usage: reminders-bench [folder] [runs]
#include "BackgroundRunner.h"
#include "Clock.h"
#include "FeatureRegistry.h"
#include "ForwardingReminderSource.h"
#include "InotifyFolderWatcher.h"
#include "QmlRegistration.h"
#include "RemindersStore.h"
#include "Scheduler.h"
#include "UserDefaults.h"
#include "VTodoMapping.h"
#include "VdirReminderSource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int listCount = 10;
constexpr int perList = 200;

double rssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The reminders source as the program has it, timing the store's work with each answer.
class TimedSource final : public ForwardingReminderSource {
public:
    using ForwardingReminderSource::ForwardingReminderSource;
    void fetch(std::function<void(ReminderSnapshot)> done) override
    {
        m_inner.fetch([this, done = std::move(done)](ReminderSnapshot snapshot) {
            QElapsedTimer t;
            t.start();
            done(std::move(snapshot));
            merges.push_back(ms(t));
        });
    }
    QString folder() const override { return {}; }

    std::vector<double> merges;
};

// Waits for `signal` of `sender`, at most ten seconds.
template <typename Sender, typename Signal>
bool await(Sender *sender, Signal signal)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    QObject::connect(sender, signal, &loop, [&loop] { loop.exit(0); });
    limit.start(10000);
    return loop.exec() == 0;
}

// Milliseconds from loading the to-do module to its first frame on screen.
double showTodoView(QQuickView &view)
{
    QElapsedTimer t;
    t.start();
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/todo/TodoView.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return -1;
    }
    view.show();
    if (!await(&view, &QQuickWindow::frameSwapped))
        return -1;
    return ms(t);
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own renderer (see src/app/README.md, "Renderer").
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QTemporaryDir temp(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/reminders-bench-XXXXXX"
                                : QDir::tempPath() + "/reminders-bench-XXXXXX");
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    const QString root = temp.filePath(QStringLiteral("Reminders"));
    const QDateTime now = QDateTime::currentDateTime();
    for (int l = 0; l < listCount; ++l) {
        const QString list = root + QStringLiteral("/list-%1").arg(l);
        QDir().mkpath(list);
        write(list + "/displayname", QStringLiteral("List %1\n").arg(l).toUtf8());
        write(list + "/color", QStringLiteral("#%1A0FF\n").arg(20 * l + 16, 2, 16, QLatin1Char('0')).toUtf8());
        for (int i = 0; i < perList; ++i) {
            const int n = l * perList + i;
            const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const std::optional<QDateTime> due =
                n % 3 == 0 ? std::nullopt : std::optional(now.addSecs(qint64(n % 97 - 30) * 86400 + (n % 24) * 3600));
            QByteArray bytes = VTodoMapping::newTodo(uid, QStringLiteral("Task %1 of list %2").arg(i).arg(l), due,
                                                     now.addDays(-(n % 60)));
            if (n % 10 == 0) // completed, half of them in the last week
                bytes = VTodoMapping::withCompletion(bytes, true, now.addDays(n % 20 == 0 ? -2 : -30)).value_or(bytes);
            write(list + "/" + uid + ".ics", bytes);
        }
    }

    registerHalynQmlTypes();
    const double rssBefore = rssMb();
    InotifyFolderWatcher folders;
    VdirReminderSource vdir(root, folders, QtScheduler::shared(), Clock::system(),
                            std::make_shared<ThreadPoolRunner>());
    TimedSource source(vdir);
    UserDefaults defaults(temp.filePath(QStringLiteral("defaults.json")));
    RemindersStore store(source, defaults, Clock::system());

    QElapsedTimer t;
    t.start();
    store.start();
    if (!await(&store, &RemindersStore::remindersChanged)) {
        std::fprintf(stderr, "the store never read the folder\n");
        return 1;
    }
    const double first = ms(t);
    const double storeMb = rssMb() - rssBefore;

    // One shown reminder's file rewritten as a sync tool would; timed from the watcher's signal.
    const QString changedFile = root + u'/' + store.reminders().first().id;
    std::vector<double> changed;
    QFile original(changedFile);
    original.open(QIODevice::ReadOnly);
    const QByteArray bytes = original.readAll();
    for (int r = 0; r < runs; ++r) {
        write(changedFile,
              QByteArray(bytes).replace("SUMMARY:", QByteArray("SUMMARY:Edit " + QByteArray::number(r) + " ")));
        if (!await(&source, &ReminderSource::changed))
            break;
        QElapsedTimer c;
        c.start();
        if (!await(&store, &RemindersStore::remindersChanged))
            break;
        changed.push_back(ms(c));
    }
    const double merge = *std::max_element(source.merges.begin(), source.merges.end());

    const double rssBeforeView = rssMb();
    double firstFrame = 0;
    std::vector<double> revisits;
    double viewMb = 0;
    for (int r = 0; r <= runs; ++r) {
        QQuickView view;
        addHalynImportPaths(*view.engine());
        FeatureRegistry::of(view.engine()).install(&store);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(560, 420);
        const double frame = showTodoView(view);
        if (frame < 0)
            return 1;
        if (r == 0) {
            firstFrame = frame;
            viewMb = rssMb() - rssBeforeView;
        } else {
            revisits.push_back(frame);
        }
    }
    std::printf("%.1f %.1f %.2f %.1f %.1f %.1f %.1f\n", first, median(changed), merge, storeMb, firstFrame,
                median(revisits), viewMb);
    std::fprintf(stderr, "files parsed %d, reminders kept %d, merges %zu\n", vdir.parseCount(),
                 int(store.reminders().size()), source.merges.size());
    return 0;
}
