// The tasks folder's crash case for the kill -9 test (tests/app/CrashSafetyStores.h); built only
// into the test program and the tests.
#include "AppPaths.h"
#include "CrashSafetyStores.h"
#include "FeatureSet.h"
#include "OutsideFile.h"
#include "RemindersStore.h"
#include "VTodoMapping.h"
#include "VdirReminderSource.h"

#include <QDateTime>

#include <future>

namespace {
const QString listName = QStringLiteral("crash-case");
const QString uid = QStringLiteral("CRASH-CASE-TASK");

// Off the main thread, libical's lock is waited for however long a fetch holds it, so no step
// is lost to a busy library.
template <typename Work>
auto offTheMainThread(Work work)
{
    return std::async(std::launch::async, std::move(work)).get();
}

// One task file of its own list whose title carries the step and a payload; each change
// rewrites it through the source's writes, as ticking or adding does. Without the vdir folder
// (the fakes' layers) there is no file to check.
CrashSafetyStore remindersStore(const FeatureSet &features)
{
    auto *source = dynamic_cast<VdirReminderSource *>(&features.get<RemindersStore>()->source());
    if (!source)
        return {QStringLiteral("tasks"), QString(), {}, {}};
    const QString folder = source->folder() + QLatin1Char('/') + listName;
    const QString file = folder + QLatin1Char('/') + uid + QStringLiteral(".ics");
    return {
        QStringLiteral("tasks"),
        file,
        [=](int step) {
            AppPaths::ensurePrivateFolder(source->folder());
            AppPaths::ensurePrivateFolder(folder);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            QByteArray bytes =
                offTheMainThread([&] { return VTodoMapping::newTodo(uid, CrashCases::text(step), std::nullopt, now); });
            source->writes().write(file, std::move(bytes), {}, FileWrites::Folder::mustExist);
        },
        [=]() -> std::optional<int> {
            const OutsideFile::Read read = OutsideFile::whole(file, VdirReminderSource::fileLimit);
            if (read.status == OutsideFile::Read::missing)
                return 0;
            if (!read.ok())
                return std::nullopt;
            const VTodoMapping::Reading reading =
                offTheMainThread([&] { return VTodoMapping::read(read.bytes, QDateTime::currentDateTimeUtc()); });
            const QString title = reading.item.title;
            const int step = CrashCases::stepOf(title);
            if (reading.verdict != VTodoMapping::Verdict::Usable || step <= 0 || title != CrashCases::text(step))
                return std::nullopt;
            return step;
        },
    };
}

const CrashCase registered(&remindersStore);
}
