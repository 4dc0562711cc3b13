// A reminder file as another client may have written it: reading never fails hard, a file that
// may be rewritten keeps its title and due date through a tick and an untick (which gives back
// what the tick replaced), and a new file made from any title reads back as that title.
#include "FuzzSupport.h"
#include "VTodoMapping.h"

#include <QTimeZone>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 5, 4), QTime(10, 30), QTimeZone::utc());
    const VTodoMapping::Reading reading = VTodoMapping::read(bytes, now);
    const auto ticked = VTodoMapping::withCompletion(bytes, true, now);
    if (reading.verdict != VTodoMapping::Verdict::Usable) {
        FUZZ_CHECK(!ticked); // a file it cannot rewrite safely is never rewritten
    } else if (ticked) {
        const VTodoMapping::Reading after = VTodoMapping::read(*ticked, now);
        FUZZ_CHECK(after.verdict != VTodoMapping::Verdict::Rejected);
        FUZZ_CHECK(after.item.completed);
        FUZZ_CHECK(after.item.title == reading.item.title);
        FUZZ_CHECK(after.item.due == reading.item.due);
        FUZZ_CHECK(after.uid == reading.uid); // the same task
        if (const auto unticked = VTodoMapping::withCompletion(*ticked, false, now)) {
            const VTodoMapping::Reading back = VTodoMapping::read(*unticked, now);
            FUZZ_CHECK(!back.item.completed);
            FUZZ_CHECK(back.item.title == reading.item.title);
            // What an untick gives back, a second tick keeps and its untick gives back again.
            const auto again = VTodoMapping::withCompletion(*unticked, true, now);
            FUZZ_CHECK(again);
            const auto backAgain = VTodoMapping::withCompletion(*again, false, now);
            FUZZ_CHECK(backAgain == unticked);
        }
    }

    // The same bytes as a title typed by the user.
    const QString title = QString::fromUtf8(bytes);
    const QString stored = VTodoMapping::storableTitle(title);
    for (const QChar c : stored)
        FUZZ_CHECK(c == u'\n' || c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f));
    const QByteArray made = VTodoMapping::newTodo(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"), title,
                                                  QDateTime(QDate(2026, 5, 5), QTime(9, 0)), now);
    const VTodoMapping::Reading fresh = VTodoMapping::read(made, now);
    FUZZ_CHECK(fresh.verdict == VTodoMapping::Verdict::Usable);
    FUZZ_CHECK(fresh.item.title == stored);
    FUZZ_CHECK(!fresh.item.completed);
    return 0;
}
