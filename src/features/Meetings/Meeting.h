#pragma once

#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A meeting with a join link that is under way or about to start.
struct Meeting {
    Q_GADGET
    QML_VALUE_TYPE(meeting)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QDateTime start MEMBER start)
    Q_PROPERTY(QDateTime end MEMBER end)
    Q_PROPERTY(QUrl joinURL MEMBER joinURL)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QString title;
    QDateTime start;
    QDateTime end;
    QUrl joinURL;
    QColor color;

    friend bool operator==(const Meeting &, const Meeting &) = default;
};
Q_DECLARE_METATYPE(Meeting)
