#pragma once

// A clipboard the test fills and reads: offers are a format → bytes table, each offer or write
// is one change, and a write can be refused. readData, processData and readText answer at once,
// or, with holdReads, when the test calls answerReads() (with what was on offer when they were
// asked).

#include "PoolWork.h"
#include "SystemClipboard.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QUrl>

class FakeSystemClipboard final : public SystemClipboard {
public:
    QMap<QString, QByteArray> offered;
    std::optional<QString> offeredText;
    bool refuseWrites = false;
    bool holdReads = false;
    int dataReads = 0; // readData calls
    int textReads = 0; // readText calls
    int contentReadsOnTheSpot = 0; // data() and text() calls, which would wait for the owner
    quint64 count = 0;
    int formatReads = 0;

    // Another application takes the clipboard (changed() is reported at once).
    void offer(QMap<QString, QByteArray> formats, std::optional<QString> text = std::nullopt)
    {
        offered = std::move(formats);
        offeredText = std::move(text);
        ++count;
        Q_EMIT changed();
    }
    void offerText(const QString &text) { offer({{QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}}, text); }

    quint64 changeCount() const override { return count; }
    QStringList formats() const override
    {
        ++const_cast<FakeSystemClipboard *>(this)->formatReads;
        return offered.keys();
    }
    QByteArray data(const QString &format) const override
    {
        ++const_cast<FakeSystemClipboard *>(this)->contentReadsOnTheSpot;
        return offered.value(format);
    }
    std::optional<QString> text() const override
    {
        ++const_cast<FakeSystemClipboard *>(this)->contentReadsOnTheSpot;
        return offeredText;
    }

    void readData(const QString &format, qsizetype maxBytes, QObject *context,
                  std::function<void(const Read &)> done) override
    {
        ++dataReads;
        m_reads.append({offered.value(format), maxBytes, context, std::move(done)});
        if (!holdReads)
            answerReads();
    }
    // Counted as a readData call; the work runs on the thread pool, as it would on X11.
    void processDataWith(const QString &format, qsizetype maxBytes, QObject *context,
                         std::function<void(const ReadView &)> work, std::function<void()> done) override
    {
        ++dataReads;
        m_reads.append({offered.value(format), maxBytes, context,
                        [this, context = QPointer<QObject>(context), work = std::move(work),
                         done = std::move(done)](const Read &read) {
                            PoolWork::run(
                                context.get(),
                                [read, work, count = count] {
                                    work(ReadView{read.bytes, read.tooLarge, count});
                                    return true;
                                },
                                [done](bool) { done(); });
                        }});
        if (!holdReads)
            answerReads();
    }
    void readText(qsizetype maxBytes, QObject *context,
                  std::function<void(const std::optional<QString> &)> done) override
    {
        ++textReads;
        const std::optional<QString> text =
            offeredText ? std::optional(utf8Prefix(offeredText->toUtf8(), maxBytes)) : std::nullopt;
        m_reads.append({{}, maxBytes, context, [text, done = std::move(done)](const Read &) { done(text); }});
        if (!holdReads)
            answerReads();
    }
    int heldReads() const { return int(m_reads.size()); }
    void answerReads()
    {
        for (PendingRead &read : std::exchange(m_reads, {})) {
            if (!read.context)
                continue;
            read.done(read.bytes.size() > read.maxBytes ? Read{{}, true} : Read{read.bytes, false});
        }
    }

    bool writeText(const QString &text) override
    {
        return write({{QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}}, text);
    }
    bool writeImage(const QByteArray &png) override { return write({{QStringLiteral("image/png"), png}}); }
    bool writeFiles(const QStringList &paths) override
    {
        QByteArray list;
        for (const QString &path : paths)
            list.append(QUrl::fromLocalFile(path).toEncoded()).append("\r\n");
        return write({{QStringLiteral("text/uri-list"), list}});
    }

private:
    struct PendingRead {
        QByteArray bytes;
        qsizetype maxBytes;
        QPointer<QObject> context;
        std::function<void(const Read &)> done;
    };
    QList<PendingRead> m_reads;

    bool write(QMap<QString, QByteArray> formats, std::optional<QString> text = std::nullopt)
    {
        if (refuseWrites) {
            // A refused write still leaves the clipboard cleared.
            offer({});
            return false;
        }
        offer(std::move(formats), std::move(text));
        return true;
    }
};
