#include "CatalogFeatures.h"
#include "DueChoice.h"
#include "FakeMouseButtons.h"
#include "InlineRunner.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "NotchGeometry.h"
#include "NotchViewModel.h"
#include "QuickNotesStore.h"
#include "QuickViewHarness.h"
#include "RemindersStore.h"
#include "design/FrameTicker.h"
#include "design/TimeFieldModel.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace formfields_tests {

// Every form of the program, each in its module's view over the program's features on fake
// layers, walked with the keyboard as a user fills it in.
class FormFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        time.setNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        FrameTicker::setDefaultTimeSource(&time, &time);
        features.get<MeetingManager>().start();
        features.get<RemindersStore>().start();
        features.get<QuickNotesStore>().start();
    }
    void TearDown() override { FrameTicker::setDefaultTimeSource(nullptr, nullptr); }

    void type(QQuickView &view, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&view, c.toLatin1());
    }

    ManualScheduler time;
    // The keyring answers inside the call, so the Integrations page is ready at once.
    CatalogFeatures features{time, [](FakePlatformLayers &layers) {
                                 layers.background = [] { return std::make_shared<InlineRunner>(); };
                                 layers.reminders.addList("inbox", "Reminders", "#5EA0FF");
                             }};
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}), time,
        buttons};
};

// Tab goes from each field of a form to the next in reading order and what is typed then lands
// there, never in the field left; Shift+Tab walks back; no field takes a tab character. The
// add-meeting form as it was met: a title, Tab, then a link.
TEST_F(FormFields, TabAndShiftTabWalkEachFormInReadingOrder)
{
    struct Field {
        QString name;
        QString inside; // the item holding it, where several fields share a name
        QString typed; // nothing for a field whose text is checked on leaving it (a time)
    };
    struct Form {
        const char *form;
        const char *view;
        QStringList opening; // clicks that show the form
        std::vector<Field> fields;
    };
    const QString custom = QStringLiteral("dueChip:%1").arg(int(DueChoice::Custom));
    const Form forms[] = {
        {"add a meeting",
         "calendar/MeetingsSegment",
         {"composerButton"},
         {{"field:Title", {}, "1:1 with Kim"},
          {"field:Paste a Zoom / Meet link (optional)", {}, "https://meet.google.com/abc-defg-hij"},
          {"timeField", {}, {}}}},
        {"integrations",
         "settings/SettingsPanelView",
         {"category-integrations"},
         {{"entry", "baseURLField", "https://api.example.com/v1"},
          {"entry", "modelField", "gpt-4o-mini"},
          {"entry", "apiKeyField", "sk-typed"},
          {"entry", "gitHubTokenField", "ghp-typed"}}},
        {"countdown",
         "pomodoro/TimerTabView",
         {"timerModeSwitch"},
         {{"stepperField:h", {}, "1"},
          {"stepperField:m", {}, "2"},
          {"stepperField:s", {}, "3"},
          {"timerTargetField", {}, "Write"}}},
        {"a task due at a time",
         "todo/TodoView",
         {"detailsButton", custom},
         {{"taskField", {}, "Water plants"}, {"timeField", {}, {}}}},
        {"a note", "notes/NotesModuleView", {}, {{"noteField", {}, "Call Ana"}, {"categoryField", {}, "Work"}}},
    };
    for (const Form &form : forms) {
        SCOPED_TRACE(form.form);
        QuickViewHarness ui;
        ui.view.setResizeMode(QQuickView::SizeRootObjectToView);
        ui.view.resize(567, 520);
        if (QByteArray(form.view).startsWith("calendar/"))
            ui.view.setInitialProperties({{"vm", QVariant::fromValue(&vm)}});
        features.features.installInto(ui.view.engine());
        ASSERT_TRUE(ui.load(QString::fromLatin1(form.view), QuickViewHarness::Show::Active));
        for (const QString &click : form.opening)
            ui.click(click, click == QLatin1String("timerModeSwitch") ? ClickAt(0.75) : ClickAt());
        const auto find = [&](const Field &field) {
            return ui.item(field.name, field.inside.isEmpty() ? nullptr : ui.item(field.inside));
        };
        // A page that slides in is clicked once it is in.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *page = ui.item(QStringLiteral("detailPage"));
            return find(form.fields.front()) && (!page || (page->opacity() == 1 && page->x() == 0));
        })) << "the form never showed";
        std::vector<QQuickItem *> fields{find(form.fields.front())};
        const auto texts = [&] {
            QStringList all;
            for (QQuickItem *item : fields)
                all.append(item->property("text").toString());
            return all;
        };

        ui.click(fields.front(), ClickAt(0.1));
        for (size_t i = 0; i < form.fields.size(); ++i) {
            const Field &field = form.fields[i];
            SCOPED_TRACE(qPrintable(field.inside + " " + field.name));
            if (i > 0) {
                QTest::keyClick(&ui.view, Qt::Key_Tab);
                ui.settle();
                QQuickItem *next = find(field);
                if (!next) {
                    ADD_FAILURE() << "not shown";
                    break;
                }
                fields.push_back(next);
            }
            EXPECT_TRUE(fields[i]->hasActiveFocus());
            const QStringList before = texts();
            type(ui.view, field.typed);
            ui.settle();
            const QStringList after = texts();
            EXPECT_TRUE(after[i].contains(field.typed)) << after[i].toStdString();
            for (size_t other = 0; other < i; ++other)
                EXPECT_EQ(after[other].toStdString(), before[other].toStdString())
                    << "typed into " << form.fields[other].name.toStdString();
        }
        for (size_t i = fields.size() - 1; i > 0; --i) {
            QTest::keyClick(&ui.view, Qt::Key_Backtab, Qt::ShiftModifier);
            ui.settle();
            EXPECT_TRUE(fields[i - 1]->hasActiveFocus()) << "Shift+Tab to " << qPrintable(form.fields[i - 1].name);
        }
        for (const QString &text : texts())
            EXPECT_FALSE(text.contains(QLatin1Char('\t'))) << text.toStdString();
        ui.release();
    }
}

// A field reached by Tab or Shift+Tab holds its text selected, so what is typed takes its place
// and is what the field keeps once left: a time typed into a time field is that time, never the
// old one with the typing appended and then dropped; a model name is that name alone.
TEST_F(FormFields, AFieldReachedByTheKeyboardTakesWhatIsTypedInPlaceOfItsText)
{
    struct Case {
        const char *name;
        const char *view;
        QStringList opening; // clicks that show the form
        QString from; // the field clicked first
        Qt::Key key; // pressed there, and again to leave the field it reaches
        QString field;
        QString inside; // the item holding it, where several fields share a name
        QString typed;
        QString kept; // the field's text once left
    };
    const QString custom = QStringLiteral("dueChip:%1").arg(int(DueChoice::Custom));
    const QString half = HalynTimeField::display(QDateTime(QDate(2026, 3, 10), QTime(11, 30)));
    const Case cases[] = {
        {"a task's custom due, Tab",
         "todo/TodoView",
         {"detailsButton", custom},
         "taskField",
         Qt::Key_Tab,
         "timeField",
         {},
         "11:30",
         half},
        {"a meeting's time, Tab",
         "calendar/MeetingsSegment",
         {"composerButton"},
         "field:Paste a Zoom / Meet link (optional)",
         Qt::Key_Tab,
         "timeField",
         {},
         "11:30",
         half},
        {"a meeting's time, Shift+Tab",
         "calendar/MeetingsSegment",
         {"composerButton"},
         "field:Title",
         Qt::Key_Backtab,
         "timeField",
         {},
         "11:30",
         half},
        {"the stored model, Shift+Tab",
         "settings/SettingsPanelView",
         {"category-integrations"},
         "apiKeyField",
         Qt::Key_Backtab,
         "entry",
         "modelField",
         "llama3",
         "llama3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QuickViewHarness ui;
        ui.view.setResizeMode(QQuickView::SizeRootObjectToView);
        ui.view.resize(567, 520);
        if (QByteArray(c.view).startsWith("calendar/"))
            ui.view.setInitialProperties({{"vm", QVariant::fromValue(&vm)}});
        features.features.installInto(ui.view.engine());
        ASSERT_TRUE(ui.load(QString::fromLatin1(c.view), QuickViewHarness::Show::Active));
        for (const QString &click : c.opening)
            ui.click(click);
        // A page that slides in is clicked once it is in.
        const auto from = [&] {
            QQuickItem *named = ui.item(c.from);
            QQuickItem *entry = named ? ui.item(QStringLiteral("entry"), named) : nullptr;
            return entry ? entry : named;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QQuickItem *page = ui.item(QStringLiteral("detailPage"));
            return from() && (!page || (page->opacity() == 1 && page->x() == 0));
        })) << "the form never showed";
        ui.click(from(), ClickAt(0.1));
        ASSERT_TRUE(from()->hasActiveFocus());
        QTest::keyClick(&ui.view, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ui.settle();
        QQuickItem *field = ui.item(c.field, c.inside.isEmpty() ? nullptr : ui.item(c.inside));
        ASSERT_TRUE(field);
        ASSERT_TRUE(field->hasActiveFocus());
        const QString before = field->property("text").toString();
        ASSERT_FALSE(before.isEmpty()) << "the field held nothing to replace";
        ASSERT_NE(before, c.kept) << "the field held what is typed already";
        type(ui.view, c.typed);
        QTest::keyClick(&ui.view, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        ui.settle();
        EXPECT_FALSE(field->hasActiveFocus());
        EXPECT_EQ(field->property("text").toString().toStdString(), c.kept.toStdString())
            << "it held " << before.toStdString();
        ui.release();
    }
}

// The multi-line editor is walked like a one-line field: Tab leaves it for the next field and
// Shift+Tab for the one before, and neither writes a tab into the text.
TEST_F(FormFields, TabLeavesAMultiLineEditorWithoutTypingATab)
{
    QuickViewHarness ui;
    ASSERT_TRUE(ui.loadHost(R"(
Column {
    width: 300
    HalynTextField { objectName: "before"; width: 300; height: 24 }
    InsetTextEditor { objectName: "editor"; width: 300; height: 80; text: "Dear Kim," }
    HalynTextField { objectName: "after"; width: 300; height: 24 }
}
)",
                            QuickViewHarness::Show::Active));
    QQuickItem *editor = ui.item("editor")->property("editor").value<QQuickItem *>();
    ASSERT_TRUE(editor);
    ui.click(editor);
    ASSERT_TRUE(editor->hasActiveFocus());
    QTest::keyClick(&ui.view, Qt::Key_Tab);
    ui.settle();
    EXPECT_TRUE(ui.item("after")->hasActiveFocus());
    ui.click(editor);
    QTest::keyClick(&ui.view, Qt::Key_Backtab, Qt::ShiftModifier);
    ui.settle();
    EXPECT_TRUE(ui.item("before")->hasActiveFocus());
    QTest::keyClick(&ui.view, Qt::Key_Tab);
    ui.settle();
    EXPECT_TRUE(editor->hasActiveFocus());
    EXPECT_EQ(ui.item("editor")->property("text").toString().toStdString(), "Dear Kim,");
}
}
