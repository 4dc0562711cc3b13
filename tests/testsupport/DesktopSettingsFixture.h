#pragma once

#include "DesktopAppearance.h"
#include "DisplayTuning.h"
#include "FakePaneLauncher.h"
#include "FakeProcessRunner.h"
#include "FakeSystemLevels.h"
#include "ManualScheduler.h"
#include "QuickToggles.h"

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GSettings for tests of the desktop's switches: the memory backend, and a schema folder of the
// test's own holding a desktop-icons switch like Nemo's ("org.nemo.desktop", key
// "show-desktop-icons", default true). Both must be set before GIO first reads its schemas, so a
// test registers it as a global environment:
//   testing::AddGlobalTestEnvironment(new DesktopSettingsEnvironment);
class DesktopSettingsEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_schemas.isValid());
        QFile schema(m_schemas.filePath(QStringLiteral("org.nemo.desktop.gschema.xml")));
        ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
        schema.write(R"(<schemalist>
  <schema id="org.nemo.desktop" path="/org/nemo/desktop/">
    <key name="show-desktop-icons" type="b"><default>true</default></key>
  </schema>
</schemalist>
)");
        schema.close();
        ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {m_schemas.path()}), 0);
        qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(m_schemas.path()));
        qputenv("GSETTINGS_BACKEND", "memory");
    }

private:
    QTemporaryDir m_schemas;
};

// The desktop's switches over that backend: the appearance from the interface key (its bus goes
// nowhere, so no portal answers; GNOME's services assumed), fake levels, a recording runner and pane launcher, and the
// desktop-icons switches given.
struct DesktopToggles {
    explicit DesktopToggles(QList<DesktopIcons::Candidate> iconSwitches = {},
                            const QString &interfaceSchema = QStringLiteral("org.gnome.desktop.interface"))
        : appearance(noBus(), time, interfaceSchema),
          icons(std::move(iconSwitches)),
          toggles({appearance, levels, runner, icons, panes, QStringLiteral("GNOME")})
    {
        // GNOME's shell and colour daemon run to apply the switches, as the name says.
        appearance.assumeServices(DesktopServices{true, true, false});
    }
    static QDBusConnection noBus()
    {
        return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    }

    ManualScheduler time;
    FakeSystemLevels levels;
    FakeProcessRunner runner;
    FakePaneLauncher panes;
    DesktopAppearance appearance;
    DesktopIcons icons;
    QuickToggles toggles;
};
