#pragma once

#include "SystemClipboard.h"

#include <atomic>
#include <memory>

class QClipboard;
class QMimeData;

// SystemClipboard over QClipboard's CLIPBOARD mode. Qt reports foreign changes through XFixes
// selection events (no polling); large reads go through X11SelectionReader off the main thread. While the content is still the one this object wrote, echoes
// of that write are not counted again.
class QtSystemClipboard final : public SystemClipboard {
    Q_OBJECT
public:
    explicit QtSystemClipboard(QClipboard *clipboard, QObject *parent = nullptr);

    quint64 changeCount() const override { return *m_changeCount; }
    QStringList formats() const override;
    QByteArray data(const QString &format) const override;
    std::optional<QString> text() const override;
    // On X11 another owner's data comes over a connection of the reader's own on the thread
    // pool; our own content and other platforms' are read from QClipboard.
    void readData(const QString &format, qsizetype maxBytes, QObject *context,
                  std::function<void(const Read &)> done) override;
    // On X11 another owner's bytes cross into the process's TransferBuffer on the pool thread.
    void processDataWith(const QString &format, qsizetype maxBytes, QObject *context,
                         std::function<void(const ReadView &)> work, std::function<void()> done) override;
    // On X11 another owner's text comes as readData's bytes do: UTF8_STRING, else
    // "text/plain;charset=utf-8", else STRING (Latin-1); an owner silent for 3 s is given up.
    // Content that offers a picture and no text target has no text (nullopt).
    void readText(qsizetype maxBytes, QObject *context,
                  std::function<void(const std::optional<QString> &)> done) override;

    bool writeText(const QString &text) override;
    bool writeImage(const QByteArray &png) override;
    bool writeFiles(const QStringList &paths) override;

private:
    bool write(QMimeData *data);
    void onDataChanged();
    const QMimeData *current() const;

    QClipboard *m_clipboard;
    // Shared with reads under way on the pool, which note the count when their bytes are in.
    std::shared_ptr<std::atomic<quint64>> m_changeCount = std::make_shared<std::atomic<quint64>>(0);
    const QMimeData *m_written = nullptr;
    bool m_writing = false;
};
