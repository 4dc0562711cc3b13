#include "CrashSafetyStores.h"

#include "AppDelegate.h"
#include "ClipboardManager.h"
#include "ColorPickerStore.h"
#include "FeatureSet.h"
#include "MeetingManager.h"
#include "QuickNotesStore.h"
#include "ScreenTimeTracker.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "UserDefaults.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {
// Big enough that a save takes a while (about 150 kB of JSON), and tied to its step in every
// entry, so a document mixed from two saves is told apart. One shared string: a burst builds
// thousands of these, and formatting each entry made the test's own work the slow part.
QStringList payload(int step)
{
    return QStringList(10000, QString::number(step) + QStringLiteral(":payload"));
}

CrashSafetyStore defaultsStore(AppDelegate &delegate)
{
    UserDefaults *defaults = &delegate.settings().defaults();
    const QString stepKey = QStringLiteral("crashSafety.step");
    const QString payloadKey = QStringLiteral("crashSafety.payload");
    return {
        QStringLiteral("defaults"),
        defaults->filePath(),
        [=](int step) {
            defaults->setInt(stepKey, step);
            defaults->setStringList(payloadKey, payload(step));
        },
        [=]() -> std::optional<int> {
            const auto step = defaults->intValue(stepKey);
            const auto list = defaults->stringListValue(payloadKey);
            if (!step && !list)
                return 0;
            if (!step || !list || *list != payload(int(*step)))
                return std::nullopt;
            return int(*step);
        },
    };
}

// One manual meeting whose title carries the step and a payload; every change rewrites the file.
CrashSafetyStore meetingsStore(AppDelegate &delegate)
{
    const auto title = [](int step) -> QString {
        return QString::number(step) + QLatin1Char(':') + payload(step).join(u',');
    };
    const auto start = QDateTime(QDate(2030, 1, 1), QTime(9, 0), QTimeZone::utc());
    MeetingManager *meetings = delegate.features().get<MeetingManager>();
    return {
        QStringLiteral("meetings"),
        meetings->file(),
        [=](int step) {
            if (meetings->manualMeetings().isEmpty())
                meetings->addManualMeeting(title(step), start, 30, std::nullopt);
            else
                meetings->updateManualMeeting(meetings->manualMeetings().first().id, title(step), start, 30,
                                              std::nullopt);
        },
        [=]() -> std::optional<int> {
            const auto &list = meetings->manualMeetings();
            if (list.isEmpty())
                return 0;
            const int step = list.first().title.section(QLatin1Char(':'), 0, 0).toInt();
            if (list.size() != 1 || step <= 0 || list.first().title != title(step))
                return std::nullopt;
            return step;
        },
    };
}
// One note whose text carries the step and a payload. The store saves 0.4 s after the last
// change, so a burst alone would write once, after it ended, and the kill would come only then
// (for every store); each change is written at once instead, through the quit's own path.
CrashSafetyStore notesStore(AppDelegate &delegate)
{
    const auto text = [](int step) -> QString {
        return QString::number(step) + QLatin1Char(':') + payload(step).join(u',');
    };
    QuickNotesStore *notes = delegate.features().get<QuickNotesStore>();
    return {
        QStringLiteral("notes"),
        notes->file(),
        [=](int step) {
            if (notes->notes().isEmpty())
                notes->add(text(step), QStringLiteral("General"));
            else
                notes->update(notes->notes().first().id, text(step));
            notes->flush();
        },
        [=]() -> std::optional<int> {
            const auto &list = notes->notes();
            if (list.isEmpty())
                return 0;
            const int step = list.first().text.section(QLatin1Char(':'), 0, 0).toInt();
            if (list.size() != 1 || step <= 0 || list.first().text != text(step))
                return std::nullopt;
            return step;
        },
    };
}

// Another program copies a text carrying the step; the history records it at its front. A
// whole document holds, newest first, texts of falling steps, each as it was copied.
CrashSafetyStore clipboardStore(AppDelegate &delegate)
{
    const auto text = [](int step) -> QString {
        return QString::number(step) + QLatin1Char(':') + payload(step).join(u',').left(2000);
    };
    ClipboardManager *history = delegate.features().get<ClipboardManager>();
    return {
        QStringLiteral("clipboard"),
        history->files().history,
        [=](int step) {
            // Every tenth step: each copy is a round trip through the X server, and a thousand
            // of them made this store alone outlast the test's limit on a loaded machine.
            if (step % 10 == 1)
                QGuiApplication::clipboard()->setText(text(step), QClipboard::Clipboard);
        },
        [=]() -> std::optional<int> {
            int newest = 0;
            int previous = std::numeric_limits<int>::max();
            for (const ClipboardItem &item : history->items()) {
                const int step = item.text.value_or(QString()).section(QLatin1Char(':'), 0, 0).toInt();
                if (step <= 0 || step >= previous || item.text != text(step))
                    return std::nullopt;
                newest = newest ? newest : step;
                previous = step;
            }
            return newest;
        },
    };
}

// Each change is one more application switch, to an application whose name carries the step
// and a payload; the day's switch count is the step. Names of applications with no seconds go at
// the next start, so only the count tells the step.
CrashSafetyStore screenTimeStore(AppDelegate &delegate)
{
    ScreenTimeTracker *tracker = delegate.features().get<ScreenTimeTracker>();
    const auto today = [tracker] { return tracker->store().switches.value(tracker->todayKey(), 0); };
    return {
        QStringLiteral("screentime"),
        tracker->file(),
        [=](int step) {
            tracker->activated({QStringLiteral("crash-safety"),
                                QString::number(step) + QLatin1Char(':') + payload(step).join(u','),
                                {},
                                {},
                                {}});
            tracker->flushNow();
        },
        [=]() -> std::optional<int> { return int(today()); },
    };
}

// Each change shelves one more file (named by its step) by reference and lets the oldest go
// past twenty; a whole document holds the newest files, newest first, one step apart.
CrashSafetyStore shelfStore(AppDelegate &delegate)
{
    const QString folder = QDir::home().filePath(QStringLiteral("crash-safety-shelf"));
    const auto path = [folder](int step) -> QString {
        return QDir(folder).filePath(QStringLiteral("%1.txt").arg(step));
    };
    ShelfManager *shelf = delegate.features().get<ShelfManager>();
    return {
        QStringLiteral("shelf"),
        shelf->files().shelf,
        [=](int step) {
            QDir().mkpath(folder);
            QFile file(path(step));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
            file.close();
            shelf->add({path(step)}, false);
            while (shelf->items().size() > 20)
                shelf->remove(shelf->items().last());
        },
        [=]() -> std::optional<int> {
            const QList<ShelfItem> &items = shelf->items();
            if (items.isEmpty())
                return 0;
            const int newest = QFileInfo(items.first().path).completeBaseName().toInt();
            for (int i = 0; i < items.size(); ++i)
                if (newest - i <= 0 || items.at(i).path != path(newest - i))
                    return std::nullopt;
            return newest;
        },
    };
}

// Each change picks one more colour whose red and green carry the step; a whole document holds
// the newest colours (at most 24), newest first, one step apart.
CrashSafetyStore colorsStore(AppDelegate &delegate)
{
    ColorPickerStore *colors = delegate.features().get<ColorPickerStore>();
    const auto stepOf = [](const SampledColor &c) -> std::optional<int> {
        const int red = int(std::lround(c.r * 255));
        const int green = int(std::lround(c.g * 255));
        if (c.b != 0.5 || c.r != red / 255.0 || c.g != green / 255.0)
            return std::nullopt;
        return red + 256 * green;
    };
    return {
        QStringLiteral("colors"),
        colors->file(),
        [=](int step) {
            colors->record({(step % 256) / 255.0, ((step / 256) % 256) / 255.0, 0.5});
        },
        [=]() -> std::optional<int> {
            const auto &history = colors->history();
            if (history.isEmpty())
                return 0;
            const auto newest = stepOf(history.first());
            if (!newest || *newest <= 0 || history.size() != std::min(*newest, int(ColorPickerStore::maxColors)))
                return std::nullopt;
            for (int i = 0; i < history.size(); ++i)
                if (stepOf(history.at(i)) != *newest - i)
                    return std::nullopt;
            return *newest;
        },
    };
}
}

std::vector<CrashSafetyStore> crashSafetyStores(AppDelegate &delegate)
{
    return {
        defaultsStore(delegate), meetingsStore(delegate), notesStore(delegate),      clipboardStore(delegate),
        shelfStore(delegate),    colorsStore(delegate),   screenTimeStore(delegate),
    };
}
