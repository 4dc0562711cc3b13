// The clipboard history's crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built
// only into the test program and the tests.
#include "ClipboardManager.h"
#include "CrashSafetyStores.h"
#include "FeatureSet.h"

#include <QClipboard>
#include <QGuiApplication>

#include <limits>

namespace {
// Another program copies a text carrying the step; the history records it at its front. A
// whole document holds, newest first, texts of falling steps, each as it was copied.
CrashSafetyStore clipboardStore(const FeatureSet &features)
{
    const auto text = [](int step) -> QString {
        return QString::number(step) + QLatin1Char(':') + CrashCases::payload(step).join(u',').left(2000);
    };
    ClipboardManager *history = features.get<ClipboardManager>();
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
                const int step = CrashCases::stepOf(item.text.value_or(QString()));
                if (step <= 0 || step >= previous || item.text != text(step))
                    return std::nullopt;
                newest = newest ? newest : step;
                previous = step;
            }
            return newest;
        },
    };
}

const CrashCase registered(&clipboardStore);
}
