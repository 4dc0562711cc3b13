#pragma once

#include "FakeReminderSource.h"
#include "FeatureRegistry.h"
#include "ManualScheduler.h"
#include "QmlRegistration.h"
#include "QuickTeardown.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "UserDefaults.h"
#include "design/FrameTicker.h"
#include "design/HoverBus.h"
#include "QuickViewHarness.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

// A Plan module view in a window of its own, over the real stores on a fake reminder source and
// a private notes file. The host stands in for the panel: it carries a hover bus, counts the
// Escape presses that reach it (the panel would close on them) and can take the view away and
// make it again, as leaving a tab and coming back does.
class PlanViewHarness : public ::testing::Test {
protected:
    void load(const QString &viewType)
    {
        const QByteArray host = QStringLiteral(R"(
FocusScope {
    id: host
    width: 440
    height: 560
    focus: true
    property HoverBus hoverBus: HoverBus {}
    property int escapes: 0
    property bool shown: true
    Keys.onEscapePressed: escapes += 1
    Loader {
        objectName: "slot"
        anchors.fill: parent
        focus: true
        active: host.shown
        sourceComponent: Component { %1 {} }
    }
}
)")
                                    .arg(viewType)
                                    .toUtf8();
        ui.install(&reminders);
        ui.install(&notes);
        ASSERT_TRUE(ui.loadHost(host, QuickViewHarness::Show::Active));
    }

    void TearDown() override
    {
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    QPoint centre(QQuickItem *target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    void hover(QQuickItem *target) { host()->property("hoverBus").value<HoverBus *>()->send(centre(target)); }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&view, c.toLatin1());
        ui.settle();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&view, k, modifiers);
        ui.settle();
    }
    void setShown(bool shown)
    {
        host()->setProperty("shown", shown);
        ui.settle();
    }
    QQuickItem *host() { return view.rootObject(); }
    int escapesReachingThePanel() { return host()->property("escapes").toInt(); }

    QTemporaryDir dir;
    ManualScheduler clock;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeReminderSource source;
    RemindersStore reminders{source, defaults, clock};
    QuickNotesStore notes{clock, clock, dir.filePath(QStringLiteral("notes.json"))};
    QuickViewHarness ui;
    QQuickView &view = ui.view;

    PlanViewHarness() { FrameTicker::setDefaultTimeSource(&clock, &clock); }
};
