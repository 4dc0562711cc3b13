#include "ToolTipText.h"

#include "Log.h"
#include "Views.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

ToolTipText::ToolTipText(QObject *parent) : QObject(parent) {}

void ToolTipText::componentComplete()
{
    m_complete = true;
    makeWhenNeeded();
}

void ToolTipText::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (m_popup)
        m_popup->setProperty("shown", shown);
    else
        makeWhenNeeded();
    Q_EMIT shownChanged();
}

void ToolTipText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    if (m_popup)
        m_popup->setProperty("text", text);
    else
        makeWhenNeeded();
    Q_EMIT textChanged();
}

void ToolTipText::makeWhenNeeded()
{
    if (m_popup || !m_complete || !m_shown || m_text.isEmpty())
        return;
    // Declared inside an item, this object's parent is that item: the tip's anchor.
    auto *anchor = qobject_cast<QQuickItem *>(parent());
    QQmlEngine *engine = qmlEngine(this);
    if (!anchor || !engine)
        return;
    QQmlComponent component(engine, Views::url(QStringLiteral("design"), QStringLiteral("ToolTipPopup")));
    QObject *popup = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(anchor)},
         {QStringLiteral("text"), m_text},
         {QStringLiteral("shown"), m_shown}},
        qmlContext(this));
    if (!popup) {
        Log::write(QStringLiteral("tool tip not made: %1").arg(component.errorString()));
        return;
    }
    // Owned here, so it goes with the tip and is found among its anchor's children.
    popup->setParent(this);
    m_popup = popup;
    Q_EMIT popupChanged();
}
