// Runs under tests/testsupport/with-xvfb.sh: the history follows CLIPBOARD on a real X server while
// other clients own it.
#include "ClipboardClassifier.h"
#include "ClipboardManager.h"
#include "Clock.h"
#include "QtSystemClipboard.h"
#include "Scheduler.h"
#include "SettingsStore.h"
#include "UserDefaults.h"
#include "X11SelectionReader.h"

#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <poll.h>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {
template <typename Condition>
bool waitFor(Condition condition, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThreadPool::globalInstance()->waitForDone(20);
    }
    return true;
}

// Another client that owns CLIPBOARD and lists `types` as its targets. It answers every target
// it is asked for with the same bytes, as some owners of a picture do, or refuses (property None)
// any it does not list, as a well-behaved owner does. It serves on a thread of its own until it
// goes; serving() tells whether the server made it the owner.
class ClipboardOwner {
public:
    enum class Answers { EveryTarget, ListedTargets };
    ClipboardOwner(const QList<QByteArray> &types, QByteArray bytes, Answers answers = Answers::EveryTarget)
        : m_bytes(std::move(bytes)), m_answers(answers)
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root,
                          0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_targets.append(atom("TARGETS"));
        for (const QByteArray &type : types)
            m_targets.append(atom(type));
        m_selection = atom("CLIPBOARD");
        xcb_set_selection_owner(m_c, m_window, m_selection, XCB_CURRENT_TIME);
        // Its answer comes after the server has dealt with the request before it.
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr);
        const bool owns = owner && owner->owner == m_window;
        free(owner);
        if (owns)
            m_thread = std::thread([this] { serve(); });
    }
    ~ClipboardOwner()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        xcb_disconnect(m_c);
    }
    ClipboardOwner(const ClipboardOwner &) = delete;
    ClipboardOwner &operator=(const ClipboardOwner &) = delete;
    bool serving() const { return m_thread.joinable(); }

private:
    xcb_atom_t atom(const QByteArray &name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(name.size()), name.constData()), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        free(reply);
        return found;
    }
    void serve()
    {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        while (!m_stop) {
            poll(&fd, 1, 20);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    answer(*reinterpret_cast<xcb_selection_request_event_t *>(event));
                free(event);
            }
        }
    }
    void answer(const xcb_selection_request_event_t &request)
    {
        xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
        if (m_answers == Answers::ListedTargets && !m_targets.contains(request.target))
            property = XCB_NONE;
        else if (request.target == m_targets.first())
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                quint32(m_targets.size()), m_targets.constData());
        else
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                quint32(m_bytes.size()), m_bytes.constData());
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(m_c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
        xcb_flush(m_c);
    }

    QByteArray m_bytes;
    Answers m_answers;
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = XCB_NONE;
    QList<xcb_atom_t> m_targets;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

class ClipboardOnX11 : public ::testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    QtSystemClipboard clipboard{QGuiApplication::clipboard()};
    ClipboardManager history{
        &settings,
        clipboard,
        QtScheduler::shared(),
        Clock::system(),
        {dir.filePath(QStringLiteral("clipboard.json")), dir.filePath(QStringLiteral("ClipboardImages"))}};
    std::vector<std::unique_ptr<QProcess>> owners;

    ~ClipboardOnX11() override
    {
        for (auto &owner : owners) {
            owner->kill();
            owner->waitForFinished(5000);
        }
    }

    // A foreground xclip that owns CLIPBOARD until another client takes it. It reads the value
    // from a file: through a pipe, each 64 KiB waited for a turn of this loop and one of xclip's,
    // and 16 MB took 5 to 9 s of a loaded machine.
    void xclip(const QString &target, const QByteArray &input)
    {
        const QString value = dir.filePath(QStringLiteral("xclip-%1").arg(owners.size()));
        QFile file(value);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(input) == input.size() && file.flush())
            << value.toStdString();
        file.close();
        const quint64 before = clipboard.changeCount();
        auto process = std::make_unique<QProcess>();
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QStringLiteral("xclip"),
                       {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-t"), target, QStringLiteral("-i"), value});
        ASSERT_TRUE(process->waitForStarted(5000)) << "xclip missing (scripts/setup.sh installs it)";
        owners.push_back(std::move(process));
        ASSERT_TRUE(waitFor([&] { return clipboard.changeCount() > before; })) << target.toStdString();
    }

    // Waits until the history has read every change it was told of.
    void waitUntilSettled()
    {
        ASSERT_TRUE(
            waitFor([&] { return history.seenChangeCount() == clipboard.changeCount() && !history.hasPendingWork(); }));
    }
};
}

TEST_F(ClipboardOnX11, RecordsTextFilesAndImagesButNoHintedSecret)
{
    history.start();
    ASSERT_TRUE(history.items().isEmpty());

    xclip(QStringLiteral("UTF8_STRING"), QStringLiteral("hello from xclip ✓").toUtf8());
    ASSERT_TRUE(waitFor([&] { return history.count() == 1; }));
    EXPECT_EQ(history.items().front().kind, ClipboardKind::Text);
    EXPECT_EQ(history.items().front().text, QStringLiteral("hello from xclip ✓"));

    const QString a = dir.filePath(QStringLiteral("a file.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    xclip(QStringLiteral("text/uri-list"),
          QUrl::fromLocalFile(a).toEncoded() + "\r\n" + QUrl::fromLocalFile(b).toEncoded() + "\r\n");
    ASSERT_TRUE(waitFor([&] { return history.count() == 2; }));
    EXPECT_EQ(history.items().front().kind, ClipboardKind::File);
    EXPECT_EQ(history.items().front().filePaths, QStringList({a, b}));
    EXPECT_EQ(history.items().front().text, QStringLiteral("2 items — a file.txt, b.txt"));

    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(30, 144, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    xclip(QStringLiteral("image/png"), png);
    ASSERT_TRUE(waitFor([&] { return history.count() == 3; }));
    EXPECT_EQ(history.items().front().kind, ClipboardKind::Image);
    EXPECT_EQ(QImage(history.imagePath(history.items().front())).pixelColor(3, 3), QColor(30, 144, 255));

    // A password manager's copy: text with the hint. Seen, read and left out.
    const quint64 before = clipboard.changeCount();
    auto owner = std::make_unique<QProcess>();
    owner->start(QStringLiteral(SECRET_OWNER), {});
    ASSERT_TRUE(owner->waitForReadyRead(10000));
    EXPECT_EQ(owner->readLine().trimmed(), QByteArray("ready"));
    owners.push_back(std::move(owner));
    ASSERT_TRUE(waitFor([&] { return clipboard.changeCount() > before; }));
    ASSERT_TRUE(clipboard.formats().contains(QStringLiteral("x-kde-passwordManagerHint")));
    waitUntilSettled();
    ASSERT_EQ(history.count(), 3);
    for (const auto &item : history.items())
        EXPECT_NE(item.text, QStringLiteral("hunter2-secret"));
}

TEST_F(ClipboardOnX11, CopyBackOwnsTheClipboardAndIsNotRecorded)
{
    history.start();
    xclip(QStringLiteral("UTF8_STRING"), "first");
    ASSERT_TRUE(waitFor([&] { return history.count() == 1; }));
    xclip(QStringLiteral("UTF8_STRING"), "second");
    ASSERT_TRUE(waitFor([&] { return history.count() == 2; }));

    history.copy(history.items().at(1));
    EXPECT_TRUE(QGuiApplication::clipboard()->ownsClipboard());
    EXPECT_EQ(clipboard.text(), QStringLiteral("first"));
    waitUntilSettled();
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.items().front().text, QStringLiteral("first"));

    // Another client reads what we put back.
    QProcess reader;
    reader.start(QStringLiteral("xclip"),
                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(waitFor([&] { return reader.state() == QProcess::NotRunning; }));
    EXPECT_EQ(reader.readAllStandardOutput(), QByteArray("first"));
    waitUntilSettled();
    EXPECT_EQ(history.count(), 2);
}

TEST_F(ClipboardOnX11, LargePicturesArriveInPiecesAndTooLargeOnesAreLeftOut)
{
    history.start();
    // Noise does not compress: a PNG of some megabytes, which xclip hands over in increments.
    QImage image(1200, 900, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), image.width());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ASSERT_GT(png.size(), 2 * 1024 * 1024);
    xclip(QStringLiteral("image/png"), png);
    ASSERT_TRUE(waitFor([&] { return history.count() == 1; }, 20000));
    QFile stored(history.imagePath(history.items().front()));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_TRUE(stored.readAll() == png);

    xclip(QStringLiteral("image/png"), QByteArray(16000001, 'x'));
    waitUntilSettled();
    EXPECT_EQ(history.count(), 1);
    xclip(QStringLiteral("UTF8_STRING"), "after the large one");
    ASSERT_TRUE(waitFor([&] { return history.count() == 2; }));
}

TEST_F(ClipboardOnX11, LongTextArrivesInPiecesAndIsCutToItsFirstCharacters)
{
    history.start();
    // Three megabytes over many lines, each ending in a three-byte character: xclip hands them
    // over in increments, and the cut falls after the 20,000th character.
    QByteArray text;
    for (int line = 0; text.size() < 3 * 1024 * 1024; ++line)
        text.append(QByteArray::number(line).rightJustified(8, '0')).append("\xe2\x9c\x93\n");
    xclip(QStringLiteral("UTF8_STRING"), text);
    ASSERT_TRUE(waitFor([&] { return history.count() == 1; }, 20000));
    const ClipboardItem &item = history.items().front();
    EXPECT_EQ(item.kind, ClipboardKind::Text);
    const QString whole = QString::fromUtf8(text);
    EXPECT_EQ(item.text, whole.left(20000));
    EXPECT_EQ(item.contentHash, ClipboardClassifier::stableHash(whole.left(20000).toUtf8()));
}

// The reader fetches a value in pieces of 64 KiB, a few asked ahead, whether it comes whole or
// in increments: every size around a piece's end arrives byte for byte.
TEST_F(ClipboardOnX11, PicturesOfEverySizeArriveByteForByte)
{
    history.start();
    QRandomGenerator random(11);
    const qsizetype sizes[] = {1, 65535, 65536, 65537, 4 * 65536 + 2, 9 * 65536 - 1, 1500001};
    int count = 0;
    for (const qsizetype size : sizes) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        xclip(QStringLiteral("image/png"), bytes);
        ++count;
        ASSERT_TRUE(waitFor([&] { return history.count() == count; }, 20000)) << size;
        QFile stored(history.imagePath(history.items().front()));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << size;
        EXPECT_TRUE(stored.readAll() == bytes) << size;
    }
}

// An owner that refuses a target answers at once; one that never answers costs a reader one
// time-out and is told apart, so a text read gives up on it instead of trying every target.
TEST_F(ClipboardOnX11, ASilentOwnerIsToldApartFromARefusingOne)
{
    ClipboardOwner refusing({"image/png"}, "no text here", ClipboardOwner::Answers::ListedTargets);
    ASSERT_TRUE(refusing.serving());
    const auto refused = X11SelectionReader::read({}, "CLIPBOARD", "UTF8_STRING", 1000, 20000);
    EXPECT_TRUE(refused.bytes.isEmpty());
    EXPECT_FALSE(refused.silent);

    // A client that takes the selection and then never reads its events.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "CLIPBOARD"), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(c, window, atom->atom, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->owner, window);
    const auto unanswered = X11SelectionReader::read({}, "CLIPBOARD", "UTF8_STRING", 1000, 300);
    EXPECT_TRUE(unanswered.bytes.isEmpty());
    EXPECT_TRUE(unanswered.silent);
    free(owner);
    free(atom);
    xcb_disconnect(c);
}

// A picture's owner that would answer a text target with the picture's bytes is not asked for
// text unless it lists a text target: the text of a picture alone is none.
TEST_F(ClipboardOnX11, APictureWithoutATextTargetHasNoText)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const auto readText = [&] {
        std::optional<std::optional<QString>> answer;
        QObject context;
        clipboard.readText(1000 * 1000, &context, [&](const std::optional<QString> &text) { answer = text; });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(std::nullopt);
    };
    const struct {
        QList<QByteArray> types;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {{"image/png"}, png, std::nullopt},
        {{"image/tiff"}, png, std::nullopt},
        {{"image/png", "UTF8_STRING"}, "a caption", QStringLiteral("a caption")},
        {{"UTF8_STRING"}, "plain words", QStringLiteral("plain words")},
    };
    // The previous owner's leaving is a change too, and may be told after `before` was read: the
    // text is asked for once the clipboard lists what this owner offers, as it would be read.
    const auto offers = [&](const QList<QByteArray> &types) {
        const QStringList offered = clipboard.formats();
        for (const char *image : {"image/png", "image/tiff"})
            if (offered.contains(QLatin1String(image)) != types.contains(image))
                return false;
        return offered.contains(QStringLiteral("text/plain")) == types.contains("UTF8_STRING");
    };
    for (const auto &c : cases) {
        const quint64 before = clipboard.changeCount();
        ClipboardOwner owner(c.types, c.bytes);
        ASSERT_TRUE(owner.serving());
        ASSERT_TRUE(waitFor([&] { return clipboard.changeCount() > before && offers(c.types); }));
        EXPECT_EQ(readText(), c.text) << c.types.join(' ').toStdString();
    }
}
