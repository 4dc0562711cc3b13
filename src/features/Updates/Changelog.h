#pragma once

#include "KeyedListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One release as the What's New page tells it. The version is its identity.
struct ChangelogEntry {
    QString version;
    // Display text ("Jul 5, 2026"), never parsed.
    QString date;
    QString headline;
    QStringList points;

    QString id() const { return version; }
    bool operator==(const ChangelogEntry &) const = default;
};

// The release notes compiled into the program, newest first; the first is this build's
// version. Built once, on first use.
namespace Changelog {
const QList<ChangelogEntry> &entries();
}

// The release notes for the views ("Changelog.entries": version, date, headline, points,
// isLatest), made when a view first asks.
class ChangelogList : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Changelog)
    QML_SINGLETON
    Q_PROPERTY(KeyedListModel *entries READ entries CONSTANT)
public:
    explicit ChangelogList(QObject *parent = nullptr);
    ~ChangelogList() override;

    KeyedListModel *entries();

private:
    KeyedList<ChangelogEntry> *m_model = nullptr;
};
