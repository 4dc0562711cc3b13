// The shelf's crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built only into
// the test program and the tests.
#include "CrashSafetyStores.h"
#include "FeatureSet.h"
#include "ShelfManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Each change shelves one more file (named by its step) by reference and lets the oldest go
// past twenty; a whole document holds the newest files, newest first, one step apart.
CrashSafetyStore shelfStore(const FeatureSet &features)
{
    const QString folder = QDir::home().filePath(QStringLiteral("crash-safety-shelf"));
    const auto path = [folder](int step) -> QString {
        return QDir(folder).filePath(QStringLiteral("%1.txt").arg(step));
    };
    ShelfManager *shelf = features.get<ShelfManager>();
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

const CrashCase registered(&shelfStore);
}
