#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Tells when `item` takes the focus from the keyboard's walk (Tab or Shift+Tab), apart from a
// click, a view's own focusing or the window coming back, which QML's activeFocus cannot tell:
// a field reached so selects its text, and what is typed next takes its place.
//   KeyboardReach { item: field; onReached: field.selectAll() }
class KeyboardReach : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)

public:
    using QObject::QObject;
    ~KeyboardReach() override;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);

Q_SIGNALS:
    void itemChanged();
    void reached();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickItem> m_item;
};
