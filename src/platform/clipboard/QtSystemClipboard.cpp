/*
 * Serves clipboard reads and writes over QClipboard and counts content changes. The asynchronous
 * reads take one of two routes: content this process owns, or content on a platform other than
 * xcb, is read from QClipboard on the calling thread, while another X11 owner's content is fetched
 * by X11SelectionReader in a PoolWork job. Writes meet in write(), which together with
 * onDataChanged() keeps m_writing, m_written and the shared counter in step, so that one change
 * counts once.
 */
#include "QtSystemClipboard.h"

#include "PoolWork.h"
#include "X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

QtSystemClipboard::QtSystemClipboard(QClipboard *clipboard, QObject *parent)
    : SystemClipboard(parent), m_clipboard(clipboard)
{
    // Our own writes and foreign changes both arrive at this slot, which has to tell them apart.
    connect(m_clipboard, &QClipboard::dataChanged, this, &QtSystemClipboard::onDataChanged);
}

const QMimeData *QtSystemClipboard::current() const
{
    return m_clipboard->mimeData(QClipboard::Clipboard);
}

QStringList QtSystemClipboard::formats() const
{
    const QMimeData *data = current();
    return data ? data->formats() : QStringList();
}

QByteArray QtSystemClipboard::data(const QString &format) const
{
    const QMimeData *data = current();
    return data ? data->data(format) : QByteArray();
}

std::optional<QString> QtSystemClipboard::text() const
{
    const QMimeData *data = current();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void QtSystemClipboard::readData(const QString &format, qsizetype maxBytes, QObject *context,
                                 std::function<void(const Read &)> done)
{
    if (QGuiApplication::platformName() != u"xcb" || m_clipboard->ownsClipboard()) {
        // In memory (our own content) or no selection protocol of ours: read here, answer later
        // as the other path does.
        const QByteArray bytes = data(format);
        // The limit is inclusive: with maxBytes 10, ten bytes pass, while eleven give an empty
        // array with tooLarge set.
        Read read = bytes.size() > maxBytes ? Read{{}, true} : Read{bytes, false};
        // The zero timer runs `done` from the event loop after this call has returned, and drops
        // it if `context` is destroyed first.
        QTimer::singleShot(0, context, [read = std::move(read), done = std::move(done)] { done(read); });
        return;
    }
    // X11 atoms for these formats carry the MIME type's own name.
    PoolWork::run(
        context,
        [target = format.toUtf8(), maxBytes] {
            // Runs on a pool thread, so the lambda captures plain values and touches neither this
            // object nor QClipboard.
            const auto result = X11SelectionReader::read({}, "CLIPBOARD", target, maxBytes);
            return Read{result.bytes, result.tooLarge};
        },
        [done = std::move(done)](const Read &read) { done(read); });
}

void QtSystemClipboard::processDataWith(const QString &format, qsizetype maxBytes, QObject *context,
                                        std::function<void(const ReadView &)> work, std::function<void()> done)
{
    if (QGuiApplication::platformName() != u"xcb" || m_clipboard->ownsClipboard()) {
        // The bytes and the count are both taken here, before the pool starts, so they belong
        // together. The job holds its own QByteArray because ReadView merely points into it.
        const QByteArray bytes = data(format);
        PoolWork::run(
            context,
            [bytes, maxBytes, count = changeCount(), work = std::move(work)]() mutable {
                work(bytes.size() > maxBytes ? ReadView{{}, true, count} : ReadView{bytes, false, count});
                return true;
            },
            [done = std::move(done)](bool) { done(); });
        return;
    }
    // The job shares ownership of the counter instead of capturing `this`, so it can finish after
    // this object is gone.
    PoolWork::run(
        context,
        [target = format.toUtf8(), maxBytes, changes = m_changeCount, work = std::move(work)]() mutable {
            // The lease ends when this lambda returns, which is why `work` runs inside it: the
            // view is of no use afterwards.
            const TransferBuffer::Lease buffer = TransferBuffer::lease();
            const bool tooLarge = X11SelectionReader::readInto(*buffer, {}, "CLIPBOARD", target, maxBytes);
            // The count is loaded after the transfer, so a change noted while the bytes were
            // crossing is already included in it.
            work(ReadView{buffer->view(), tooLarge, changes->load()});
            return true;
        },
        [done = std::move(done)](bool) { done(); });
}

void QtSystemClipboard::readText(qsizetype maxBytes, QObject *context,
                                 std::function<void(const std::optional<QString> &)> done)
{
    if (QGuiApplication::platformName() != u"xcb" || m_clipboard->ownsClipboard()) {
        std::optional<QString> read = text();
        if (read && read->size() > maxBytes)
            read = utf8Prefix(read->toUtf8(), maxBytes);
        QTimer::singleShot(0, context, [read = std::move(read), done = std::move(done)] { done(read); });
        return;
    }
    // An owner of a picture (xclip -t image/png) may answer a text target with the picture's
    // bytes: only content that lists a text target, or no picture, is asked for text.
    const QStringList offered = formats();
    if (!imageFormat(offered).isEmpty() && !offersText(offered)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    PoolWork::run(
        context,
        [maxBytes]() -> std::optional<QString> {
            struct Target {
                const char *name;
                bool utf8;
            };
            // The UTF-8 targets come first because Latin-1 cannot hold every character.
            for (const Target target :
                 {Target{"UTF8_STRING", true}, Target{"text/plain;charset=utf-8", true}, Target{"STRING", false}}) {
                const auto result = X11SelectionReader::read({}, "CLIPBOARD", target.name, maxBytes, 3000,
                                                             X11SelectionReader::Overflow::cut);
                // An owner that let one request go unanswered is not asked again: a stuck
                // owner costs one time-out, not three.
                if (result.silent)
                    break;
                // An empty answer moves on to the next target, so when all three are empty the
                // result is nullopt rather than an empty string.
                if (result.bytes.isEmpty())
                    continue;
                return target.utf8 ? utf8Prefix(result.bytes, maxBytes) : QString::fromLatin1(result.bytes);
            }
            return std::nullopt;
        },
        [done = std::move(done)](const std::optional<QString> &read) { done(read); });
}

bool QtSystemClipboard::writeText(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return write(data);
}

bool QtSystemClipboard::writeImage(const QByteArray &png)
{
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    return write(data);
}

bool QtSystemClipboard::writeFiles(const QStringList &paths)
{
    QList<QUrl> urls;
    QByteArray gnome("copy");
    for (const QString &path : paths) {
        const QUrl url = QUrl::fromLocalFile(path);
        urls.append(url);
        gnome.append('\n').append(url.toEncoded());
    }
    auto *data = new QMimeData;
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    return write(data);
}

bool QtSystemClipboard::write(QMimeData *data)
{
    // setMimeData() can emit dataChanged before it returns. The flag makes onDataChanged() ignore
    // that signal, which would otherwise count the write a second time.
    m_writing = true;
    m_clipboard->setMimeData(data, QClipboard::Clipboard); // takes ownership
    m_writing = false;
    // Ownership shows whether the write took. A refused one is not counted, and m_written is
    // cleared so that no later change passes for its echo.
    if (!m_clipboard->ownsClipboard()) {
        m_written = nullptr;
        return false;
    }
    // Kept for comparing addresses alone; the clipboard owns the object and may delete it.
    m_written = data;
    // Counted before the signal, so slots of changed() already see the new number.
    ++*m_changeCount;
    Q_EMIT changed();
    return true;
}

void QtSystemClipboard::onDataChanged()
{
    // Our own write is counted once, by write(); so is any later echo of it.
    if (m_writing)
        return;
    if (m_written && m_clipboard->ownsClipboard() && current() == m_written)
        return;
    // The old object may be gone by now, and a later one could reuse its address, so the pointer
    // must not survive a foreign change.
    m_written = nullptr;
    ++*m_changeCount;
    Q_EMIT changed();
}
