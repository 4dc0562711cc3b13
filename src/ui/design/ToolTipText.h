#pragma once

#include "design/HelpTextPlacement.h"
#include "design/NotchShape.h"

#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;
class WindowMenus;

// A help text for the item it is declared in, made the first time it is to show. The tool tip
// (ToolTipPopup.qml) is a Qt Quick Controls popup: created with every button, it made the
// panel's first opening load the controls' libraries and kept them (about 3 MB) though most
// tips never show. Not an item itself, so it takes no place in rows and layouts.
//
// It shows only while no menu shows in its window (a menu over the panel holds a PanelHold), so
// it never covers one, and lies inside the panel's drawn body (`HelpTextArea`).
class ToolTipText : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Whether the text is asked for (the pointer rests on the control).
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

    // Where a text of this size goes, from the top left of the item it is declared in.
    Q_INVOKABLE QPointF placement(double width, double height) const;
    // Where a help text of size `text` for `control` goes (HelpTextPlacement: inside its area,
    // on the first of `sides` where it covers no other control of the area, by default above or
    // below it first), `gap` clear of it, in `in`'s coordinates. `settleLayout` first lays out
    // what waits for the next frame (a row or column places its children only when polished, so
    // a text placed meanwhile would read where they were); never from a binding, which the
    // layout it settles may feed. `withinSpan`: never off the control's span (HelpTextPlacement).
    static QPointF beside(QQuickItem *control, QSizeF text, const QList<HelpTextPlacement::Side> &sides, QQuickItem *in,
                          double gap, bool settleLayout = false, bool withinSpan = false);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void shownChanged();
    void textChanged();
    void popupChanged();

private:
    QQuickItem *anchor() const;
    void followWindow(QQuickWindow *window);
    // Asked for, with something to say and no menu in the way.
    bool due() const;
    // The popup follows; not made yet, it is made when due.
    void apply();

    bool m_shown = false;
    bool m_complete = false;
    QString m_text;
    QPointer<QObject> m_popup;
    QPointer<WindowMenus> m_menus;
    QMetaObject::Connection m_menusChanged;
};

// Marks the item a help text or a menu inside it must stay within (the panel's body) and the
// outline it is drawn with there: `HelpTextArea.topFillet: 11; HelpTextArea.bottomRadius: 22`.
// Without one, they stay within their outermost clipping ancestor, else the window's content.
class HelpTextArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HelpTextArea is attached to an item")
    QML_ATTACHED(HelpTextArea)
    Q_PROPERTY(double topFillet READ topFillet WRITE setTopFillet NOTIFY outlineChanged)
    Q_PROPERTY(double bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY outlineChanged)

public:
    using QObject::QObject;
    static HelpTextArea *qmlAttachedProperties(QObject *object) { return new HelpTextArea(object); }

    double topFillet() const { return m_topFillet; }
    void setTopFillet(double fillet);
    double bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(double radius);

    // The item that what is shown over `item` keeps within, and the outline drawn there (null
    // only without an item).
    static QQuickItem *around(QQuickItem *item, NotchShape *outline);

Q_SIGNALS:
    void outlineChanged();

private:
    double m_topFillet = 0;
    double m_bottomRadius = 0;
};

// Marks an item a help text keeps off as it does a control, though it takes no press: a state
// read at a glance beside the controls it is about (the agents' badge): `KeptInSight.kept: true`.
class KeptInSight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KeptInSight is attached to an item")
    QML_ATTACHED(KeptInSight)
    Q_PROPERTY(bool kept READ kept WRITE setKept NOTIFY keptChanged)

public:
    using QObject::QObject;
    static KeptInSight *qmlAttachedProperties(QObject *object) { return new KeptInSight(object); }

    bool kept() const { return m_kept; }
    void setKept(bool kept);

Q_SIGNALS:
    void keptChanged();

private:
    bool m_kept = false;
};
