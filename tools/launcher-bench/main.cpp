// Writes 2,000 desktop entries into a private XDG data folder and prints, in milliseconds:
//   <scan> <filter and grid update per key>
// The scan is what the catalogue's thread and the launcher's pool job run (GIO's database with
// the handlers of every type the entries name, the desktop's rules, the sort); a key is one character more of a typed query ("libre office") through LauncherState,
// whose list model updates as the grid's would. Medians of the runs.
// usage: launcher-bench [runs]
#include "AppLauncher.h"
#include "InlineRunner.h"
#include "DesktopEntries.h"
#include "LauncherState.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The catalogue as read once.
class ReadEntries final : public DesktopEntries {
public:
    QList<DesktopEntry> all() const override { return entries; }
    QList<DesktopEntry> entries;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

const char *const words[] = {"Libre",    "Office", "Writer",   "Calc",    "Text",   "Editor",
                             "Image",    "Viewer", "Music",    "Player",  "Mail",   "Chat",
                             "Terminal", "Files",  "Settings", "Monitor", "Studio", "Code"};
}

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // Before GIO reads the folders (once per process): only ours.
    qputenv("XDG_DATA_HOME", dir.filePath("home").toUtf8());
    qputenv("XDG_DATA_DIRS", dir.filePath("system").toUtf8());
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QDir().mkpath(dir.filePath("system/applications"));
    for (int i = 0; i < 2000; ++i) {
        QFile file(dir.filePath(QStringLiteral("system/applications/org.example.App%1.desktop").arg(i)));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray name = QByteArray(words[i % 18]) + ' ' + words[(i / 18) % 18] + ' ' + QByteArray::number(i);
        file.write("[Desktop Entry]\nType=Application\nName=" + name + "\nName[de]=" + name
                   + " DE\nIcon=org.example.App\nExec=/bin/true %U\nCategories=Utility;\n"
                   + (i % 10 == 0 ? "NoDisplay=true\n" : ""));
    }
    GioDesktopDatabase database;
    ReadEntries entries;
    std::vector<double> scans, keys;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        entries.entries = database.read().entries;
        const auto listed = AppLauncher::listed(entries.entries);
        scans.push_back(timer.nsecsElapsed() / 1e6);
        if (listed.size() != 1800)
            return 2;
    }
    struct NoLauncher final : DesktopLauncher {
        void launch(const QString &, std::function<void(bool)> done) override
        {
            if (done)
                done(false);
        }
    } opener;
    AppLauncher launcher(entries, opener, std::make_shared<InlineRunner>());
    launcher.start();
    LauncherState state(&launcher);
    const QString query = QStringLiteral("libre office");
    for (int run = 0; run < runs; ++run) {
        for (int n = 1; n <= query.size(); ++n) {
            QElapsedTimer timer;
            timer.start();
            state.setQuery(query.left(n));
            keys.push_back(timer.nsecsElapsed() / 1e6);
        }
        state.setQuery({});
    }
    launcher.stop();
    std::printf("%.1f %.2f\n", median(scans), median(keys));
    return 0;
}
