#pragma once

#include "FeatureRegistry.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"

#include <QFile>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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

    // The visible item of that name, popups included.
    QQuickItem *item(const QString &name) const { return findItem(view.contentItem(), name); }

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
