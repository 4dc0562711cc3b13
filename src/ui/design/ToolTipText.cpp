#include "ToolTipText.h"

#include "LazyPopup.h"
#include "Views.h"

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
    QObject *popup = LazyPopup::make(this, Views::url(QStringLiteral("design"), QStringLiteral("ToolTipPopup")),
                                     {{QStringLiteral("text"), m_text}, {QStringLiteral("shown"), m_shown}},
                                     QStringLiteral("tool tip"));
    if (!popup)
        return;
    m_popup = popup;
    Q_EMIT popupChanged();
}
