#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The desktop's clipboard (on X11 the CLIPBOARD selection), reduced to what the program needs:
// a change counter, the offered formats (MIME types) and their bytes, and whole-content writes.
// changed() follows each change; nothing here polls. Main thread only.
class SystemClipboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Grows by one for every change of content, the program's own writes included.
    virtual quint64 changeCount() const = 0;
    virtual QStringList formats() const = 0;
    virtual QByteArray data(const QString &format) const = 0;
    // The plain text on offer, decoded as the owner declared it; nullopt when there is none.
    virtual std::optional<QString> text() const = 0;

    struct Read {
        QByteArray bytes; // empty when the format could not be read
        bool tooLarge = false; // more than the reader's limit was on offer
    };
    // Reads one offered format's bytes without blocking the caller (a picture can take a second
    // to cross from its owner): `done` runs later on the main thread, unless `context` is gone
    // first. The bytes are those on offer when they are read, which may be newer content than
    // the formats seen before: compare changeCount() before using them.
    virtual void readData(const QString &format, qsizetype maxBytes, QObject *context,
                          std::function<void(const Read &)> done) = 0;
    // For content too large to hand around (a picture): `work` runs on the thread pool over the
    // bytes readData would give (`bytes` empty when too large or unreadable), which live in a
    // buffer the next such read reuses, so it keeps nothing of them; its result reaches `done`
    // later on the main thread, unless `context` is gone first.
    struct ReadView {
        QByteArrayView bytes;
        bool tooLarge = false;
        quint64 changeCount = 0; // changeCount() once the bytes were in: they are that change's
    };
    template <typename Work, typename Done>
    void processData(const QString &format, qsizetype maxBytes, QObject *context, Work work, Done done)
    {
        using Result = std::invoke_result_t<Work &, const ReadView &>;
        auto result = std::make_shared<Result>();
        processDataWith(
            format, maxBytes, context,
            [work = std::move(work), result](const ReadView &read) mutable { *result = work(read); },
            [done = std::move(done), result]() mutable { done(std::move(*result)); });
    }
    // processData without its types: `work` on the pool, then `done` on the main thread.
    virtual void processDataWith(const QString &format, qsizetype maxBytes, QObject *context,
                                 std::function<void(const ReadView &)> work, std::function<void()> done) = 0;
    // The plain text on offer, read as readData reads (a long text takes a while to cross):
    // nullopt when there is none; a text of more than maxBytes bytes of UTF-8 is cut to that
    // many, at a character's end.
    virtual void readText(qsizetype maxBytes, QObject *context,
                          std::function<void(const std::optional<QString> &)> done) = 0;
    // UTF-8 bytes as text, cut to at most maxBytes bytes at the end of a character.
    static QString utf8Prefix(QByteArrayView bytes, qsizetype maxBytes);
    // What the offered formats say of the content. A picture is "image/png", else "image/tiff",
    // else "" (none); text is any plain-text format (on X11 UTF8_STRING, STRING and TEXT read as
    // "text/plain"). Some owners answer every target with their one value, so a picture without
    // a text format is never read as text.
    static QString imageFormat(const QStringList &formats);
    static bool offersText(const QStringList &formats);

    // Each replaces the whole content and counts as one change (reported by changed() before
    // returning). False when the clipboard refused the write.
    virtual bool writeText(const QString &text) = 0;
    virtual bool writeImage(const QByteArray &png) = 0;
    // As a file manager offers files: text/uri-list and x-special/gnome-copied-files.
    virtual bool writeFiles(const QStringList &paths) = 0;

Q_SIGNALS:
    void changed();
};
