#include "ToolTipText.h"

#include "LazyPopup.h"
#include "Views.h"

ToolTipText::ToolTipText(QObject *parent) : QObject(parent) {}

void ToolTipText::componentComplete()
{
    m_complete = true;
    makeWhenNeeded();
}

template <typename T>
bool ToolTipText::update(T &field, const T &value, const char *property)
{
    if (field == value)
        return false;
    field = value;
    if (m_popup)
        m_popup->setProperty(property, QVariant::fromValue(value));
    else
        makeWhenNeeded();
    return true;
}

void ToolTipText::setShown(bool shown)
{
    if (update(m_shown, shown, "shown"))
        Q_EMIT shownChanged();
}

void ToolTipText::setText(const QString &text)
{
    if (update(m_text, text, "text"))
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
