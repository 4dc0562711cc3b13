// Runs under tests/testsupport/with-xvfb.sh: in an X11 session an entry that asks for startup
// notification is started with an id of its own, announced on the root window.
#include "DesktopEntries.h"
#include "ManualScheduler.h"
#include "X11StartupAnnouncer.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// ASSERT_TRUE returns only from this helper: a file that can't be opened marks the test as failed,
// but the caller runs on.
void write(const QString &path, const QByteArray &text, bool executable = false)
{
    // QFile creates a file but not the folders above it, so those are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The atom is created if no client has named it yet, so it makes no difference whether the
// listener or the announcer asks first. Without a reply the result is 0, which ok() treats as a
// failure.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : 0;
    free(reply);
    return value;
}

// A second client on the display that listens on the root window, as a taskbar does, and puts
// the startup-notification messages back together.
class StartupListener {
public:
    StartupListener() : m_c(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // The startup-notification protocol sends its client messages to the root window under the
        // property-change mask, so selecting that mask is what brings them here.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        // Each atom look-up waits for the server's answer, so the mask requested before it is in
        // force by the time the constructor is done.
        m_begin = atom(m_c, "_NET_STARTUP_INFO_BEGIN");
        m_more = atom(m_c, "_NET_STARTUP_INFO");
        xcb_flush(m_c);
    }
    ~StartupListener() { xcb_disconnect(m_c); }
    bool ok() const { return !xcb_connection_has_error(m_c) && m_begin && m_more; }
    // The whole messages that arrived so far.
    QList<QByteArray> messages()
    {
        // Polling returns null at once when nothing is queued, so this can be called again and
        // again from a waiting loop. Each event is the caller's to free.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            // The top bit marks an event another client sent: a client message, 33, arrives as
            // 161, and 161 & 0x7f is 33 again.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                // One buffer serves all senders, as the sending window isn't looked at; the chunks
                // of one message must therefore arrive before the next one begins.
                if (message->type == m_begin)
                    m_partial.clear();
                if (message->type == m_begin || message->type == m_more) {
                    // A message comes in pieces of 20 bytes and ends at the first NUL. One of 45
                    // characters takes three: 20, 20, and a last one with the NUL at index 5. One
                    // of 40 also takes three, the last with the NUL at index 0 and nothing to add.
                    const QByteArray chunk(reinterpret_cast<const char *>(message->data.data8), 20);
                    const qsizetype end = chunk.indexOf('\0');
                    m_partial += chunk.left(end < 0 ? 20 : end);
                    if (end >= 0)
                        m_done.append(std::exchange(m_partial, {}));
                }
            }
            free(event);
        }
        // The list keeps growing over calls, so messages taken in while waiting are still there
        // for a later call.
        return m_done;
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root = 0;
    xcb_atom_t m_begin = 0;
    xcb_atom_t m_more = 0;
    QByteArray m_partial;
    QList<QByteArray> m_done;
};

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

TEST(DesktopLauncherX11, AStartupNotifyEntrysChildSeesAStartupId)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The script writes beside its target and then renames, so once the target exists its content
    // is complete. An unset or empty id is recorded as "none".
    write(data + "/bin/record-startup",
          "#!/bin/sh\nprintf '%s' \"${DESKTOP_STARTUP_ID:-none}\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n", true);
    const QString out = data + "/startup-";
    for (const char *id : {"first", "second"})
        write(data + "/applications/halyn-startup-" + id + ".desktop",
              "[Desktop Entry]\nType=Application\nName=Startup\nStartupNotify=true\nExec=" + data.toUtf8()
                  + "/bin/record-startup " + out.toUtf8() + id + "\n");
    // The listener has to be there before the first launch: the server doesn't keep messages for
    // clients that begin listening later.
    StartupListener listener;
    ASSERT_TRUE(listener.ok());
    ManualScheduler scheduler;
    DesktopCatalogue catalogue(scheduler, std::make_shared<GioDesktopDatabase>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return catalogue.availability() == DesktopEntries::Availability::Read; }, 10000));
    CatalogueLauncher launcher(catalogue, std::make_shared<X11StartupAnnouncer>());
    QList<bool> answers;
    launcher.launch("halyn-startup-first", [&](bool launched) { answers << launched; });
    launcher.launch("halyn-startup-second", [&](bool launched) { answers << launched; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));
    EXPECT_EQ(answers, (QList<bool>{true, true}));
    // The answers tell that the launches were made, not that the scripts have finished, so their
    // files are waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out + "first") && QFile::exists(out + "second"); }, 10000));
    const QByteArray first = read(out + "first");
    const QByteArray second = read(out + "second");
    EXPECT_TRUE(first.startsWith("halyn-")) << first.constData();
    EXPECT_TRUE(first.contains("halyn-startup-first")) << first.constData();
    EXPECT_TRUE(first.contains("_TIME")) << first.constData();
    // Both launches come from one process in quick succession, so the ids must differ by more than
    // the process and a coarse time.
    EXPECT_NE(first, second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.messages().size() >= 2; }, 10000));
    const QList<QByteArray> messages = listener.messages();
    // The id announced must be the very one the child found in its environment, and the
    // announcements follow the order of the launches.
    EXPECT_EQ(messages[0], "new: ID=\"" + first + "\" NAME=\"Startup\" SCREEN=0");
    EXPECT_EQ(messages[1], "new: ID=\"" + second + "\" NAME=\"Startup\" SCREEN=0");
}
