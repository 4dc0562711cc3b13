/*
 * Turns a command's words into a text answer, or nullopt for words it does not handle. Queries are
 * answered at once from the matching store, while a burst only arms a timer and makes its changes
 * on later event-loop turns. `features` is held by reference, so it must still exist when the
 * first command builds the list.
 */
#include "CrashSafetyHooks.h"

#include "CrashSafetyStores.h"

#include <QTimer>

#include <memory>

TestHooks::Commands crashSafetyCommands(const FeatureSet &features, QObject *context)
{
    // Made on the first command, when every feature is built.
    auto made = std::make_shared<std::optional<std::vector<CrashSafetyStore>>>();
    // The list sits behind a shared pointer, so copies of the returned handler use one list
    // instead of each building its own.
    const auto stores = [&features, made]() -> const std::vector<CrashSafetyStore> & {
        if (!*made)
            *made = crashSafetyStores(features);
        return **made;
    };
    return [context, stores](const QStringList &words) -> std::optional<QString> {
        if (words.isEmpty())
            return std::nullopt;
        if (words[0] == QLatin1String("stores")) {
            QStringList names;
            for (const CrashSafetyStore &each : stores())
                names.append(each.name);
            return names.join(QLatin1Char(' '));
        }
        if (words[0] != QLatin1String("file") && words[0] != QLatin1String("step")
            && words[0] != QLatin1String("burst"))
            return std::nullopt;
        const CrashSafetyStore *named = nullptr;
        for (const CrashSafetyStore &each : stores()) {
            if (words.size() > 1 && each.name == words[1])
                named = &each;
        }
        if (!named)
            return QStringLiteral("no store");
        if (words[0] == QLatin1String("file"))
            return named->file;
        if (words[0] == QLatin1String("step")) {
            const auto step = named->loadedStep();
            return step ? QString::number(*step) : QStringLiteral("torn");
        }
        bool fromOk = false, toOk = false;
        // A missing word reads as an empty string, which fails to parse, so a short command ends
        // in the refusal below.
        const int from = words.value(2).toInt(&fromOk);
        const int to = words.value(3).toInt(&toOk);
        if (words.size() != 4 || !fromOk || !toOk || from < 1 || to < from)
            return QStringLiteral("unknown command");
        auto *timer = new QTimer(context);
        timer->setInterval(0);
        // The timer owns copies of the change function and the counter. For 1 to 3 it makes
        // changes 1, 2 and 3, then stops once `next` reaches 4.
        QObject::connect(timer, &QTimer::timeout, context, [timer, change = named->change, next = from, to]() mutable {
            change(next++);
            if (next > to) {
                timer->stop();
                timer->deleteLater();
            }
        });
        timer->start();
        return QStringLiteral("ok");
    };
}
