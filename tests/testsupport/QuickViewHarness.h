#pragma once

#include "FeatureRegistry.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

#include <optional>

// Where a click lands on an item, in the item's own coordinates: its centre, a point, or a
// fraction of its width across at half its height.
class ClickAt {
public:
    ClickAt() = default;
    ClickAt(QPointF point) : m_point(point) {}
    ClickAt(double across) : m_across(across) {}
    QPointF on(const QQuickItem &item) const
    {
        return m_point ? *m_point : QPointF(item.width() * m_across, item.height() / 2);
    }

private:
    std::optional<QPointF> m_point;
    double m_across = 0.5;
};

// Lets `window` lay out what waits (rows and lists place their children as a frame is prepared)
// and run the deletions that wait for the event loop, so an aim is taken at, and a result read
// from, what the next frame shows.
inline void settleQuickWindow(QQuickWindow &window)
{
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window)) << "the window was never laid out";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clicks `target` as a user would: on what the next frame shows, once the spot is on the item
// and no clipping parent hides it (a button that has just appeared may still be sliding out from
// under one, which would swallow the click), and lets the window settle again after, so what the
// click changed is there to be looked at. The spot is checked as it will be clicked, in whole
// pixels: half a pixel past an edge that is still moving reaches nothing.
inline void clickItem(QQuickItem *target, ClickAt at = {}, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_TRUE(target) << "no item to click";
    QQuickWindow *window = target->window();
    ASSERT_TRUE(window) << "the item is in no window";
    ASSERT_NO_FATAL_FAILURE(settleQuickWindow(*window));
    const auto spot = [&] { return target->mapToScene(at.on(*target)).toPoint(); };
    const auto reachable = [&] {
        const QPoint point = spot();
        if (!target->contains(target->mapFromScene(point)))
            return false;
        for (QQuickItem *p = target->parentItem(); p; p = p->parentItem())
            if (p->clip() && !p->contains(p->mapFromScene(point)))
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(reachable, 5000)) << "the spot lies off the item or a clipping parent hides it";
    QTest::mouseClick(window, button, {}, spot());
    settleQuickWindow(*window);
}

// A view in a window of its own, as view tests load one: the Halyn modules registered and
// importable in its engine, the feature models installed before the view loads, the view shown
// and exposed (and active, where keys must reach it). Its content is taken down before the
// window goes (releaseQuickContent), so a fixture holds it after the models it installs.
class QuickViewHarness {
public:
    QuickViewHarness()
    {
        registerHalynQmlTypes();
        addHalynImportPaths(*view.engine());
    }
    ~QuickViewHarness() { release(); }
    QuickViewHarness(const QuickViewHarness &) = delete;
    QuickViewHarness &operator=(const QuickViewHarness &) = delete;

    template <typename... Models>
    void install(Models *...models)
    {
        (FeatureRegistry::of(view.engine()).install(models), ...);
    }

    enum class Show { Exposed, Active };
    // A file of the module Halyn.Ui: "calendar/CalendarView".
    ::testing::AssertionResult load(const QString &viewFile, Show show = Show::Exposed)
    {
        return loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/%1.qml").arg(viewFile)), show);
    }
    // A host of the test's own: `body` below the imports of QtQuick, Halyn and Halyn.Ui.
    ::testing::AssertionResult loadHost(const QByteArray &body, Show show = Show::Exposed)
    {
        QFile host(m_dir.filePath(QStringLiteral("Host.qml")));
        if (!m_dir.isValid() || !host.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot write the host file";
        host.write("import QtQuick\nimport Halyn\nimport Halyn.Ui\n" + body);
        host.close();
        return loadUrl(QUrl::fromLocalFile(host.fileName()), show);
    }
    ::testing::AssertionResult loadUrl(const QUrl &url, Show show = Show::Exposed)
    {
        view.setSource(url);
        if (view.status() != QQuickView::Ready)
            return ::testing::AssertionFailure() << view.errors().value(0).toString().toStdString();
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return ::testing::AssertionFailure() << "the window was never exposed";
        if (show == Show::Active) {
            view.requestActivate();
            if (!QTest::qWaitForWindowActive(&view))
                return ::testing::AssertionFailure() << "the window never became active";
        }
        return ::testing::AssertionSuccess();
    }

    // The visible item of that name at or below `inside` (else anywhere in the window, popups
    // included), once the window has laid out what waits: rows and forms come and go with the
    // models.
    QQuickItem *item(const QString &name, QQuickItem *inside = nullptr) const
    {
        EXPECT_TRUE(QQuickTest::qWaitForPolish(&view)) << "the window was never laid out";
        return findItem(inside ? inside : view.contentItem(), name);
    }
    // A click as a user's (clickItem), on an item or the visible item of that name.
    void click(QQuickItem *target, ClickAt at = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        clickItem(target, at, button);
    }
    void click(const QString &name, ClickAt at = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        QQuickItem *target = item(name);
        ASSERT_TRUE(target) << "no visible item " << name.toStdString();
        clickItem(target, at, button);
    }
    // What the next frame shows is there to be looked at (settleQuickWindow).
    void settle() { settleQuickWindow(view); }
    // Presses and releases Escape in the window, as the panel's window does: true when something
    // in it took the press (an Escape nothing takes closes the whole panel); then settles.
    bool escapeTaken()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        press.ignore();
        QCoreApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &release);
        settle();
        return press.isAccepted();
    }

    // Takes the content down now (a fixture whose tear-down resets what the view used).
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        releaseQuickContent(view);
    }

    QQuickView view;

private:
    QTemporaryDir m_dir;
    bool m_released = false;
};
