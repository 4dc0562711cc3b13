#pragma once

// A clipboard the test fills and reads: offers are a format → bytes table, each offer or write
// is one change, and a write can be refused.

#include "SystemClipboard.h"

#include <QList>
#include <QMap>
#include <QUrl>

class FakeSystemClipboard final : public SystemClipboard {
public:
    QMap<QString, QByteArray> offered;
    std::optional<QString> offeredText;
    bool refuseWrites = false;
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
    void offerText(const QString &text)
    {
        offer({{QStringLiteral("text/plain;charset=utf-8"), text.toUtf8()}}, text);
    }

    quint64 changeCount() const override { return count; }
    QStringList formats() const override
    {
        ++const_cast<FakeSystemClipboard *>(this)->formatReads;
        return offered.keys();
    }
    QByteArray data(const QString &format) const override { return offered.value(format); }
    std::optional<QString> text() const override { return offeredText; }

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
