#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// Where new screenshots are noticed: first the complete list of those already there
// (gathered, once), then each one as it appears (found). Main thread.
class ScreenshotSource : public QObject {
    Q_OBJECT
public:
    struct File {
        QString path;
        QDateTime created; // invalid when the file system does not tell
    };

    using QObject::QObject;
    ~ScreenshotSource() override = default;
    // Begins watching; the gathered list follows (later or at once). Called once.
    virtual void start() = 0;

Q_SIGNALS:
    void gathered(const QList<ScreenshotSource::File> &files);
    void found(const ScreenshotSource::File &file);
};
