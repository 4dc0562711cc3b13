#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A help text for the item it is declared in, made the first time it is to show. The tool tip
// (ToolTipPopup.qml) is a Qt Quick Controls popup: created with every button, it made the
// panel's first opening load the controls' libraries and kept them (about 3 MB) though most
// tips never show. Not an item itself, so it takes no place in rows and layouts.
class ToolTipText : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The tool tip, once made.
    Q_PROPERTY(QObject *popup READ popup NOTIFY popupChanged)

public:
    explicit ToolTipText(QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QObject *popup() const { return m_popup; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void shownChanged();
    void textChanged();
    void popupChanged();

private:
    // Sets `field`; the popup, once made, follows as `property`, else it may now be due.
    template <typename T>
    bool update(T &field, const T &value, const char *property);
    void makeWhenNeeded();

    bool m_shown = false;
    bool m_complete = false;
    QString m_text;
    QPointer<QObject> m_popup;
};
