#include "ToolTipText.h"

#include "LazyPopup.h"
#include "Views.h"
#include "design/HelpTextPlacement.h"
#include "design/PanelHold.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
// How far a help text keeps from the area's edges, and from its control.
constexpr double margin = 6;
constexpr double tipGap = 4;
}

ToolTipText::ToolTipText(QObject *parent) : QObject(parent) {}

QQuickItem *ToolTipText::anchor() const
{
    return qobject_cast<QQuickItem *>(parent());
}

void ToolTipText::componentComplete()
{
    m_complete = true;
    if (QQuickItem *item = anchor()) {
        connect(item, &QQuickItem::windowChanged, this, &ToolTipText::followWindow);
        followWindow(item->window());
    }
    apply();
}

void ToolTipText::followWindow(QQuickWindow *window)
{
    disconnect(m_menusChanged);
    m_menus = WindowMenus::of(window);
    if (m_menus)
        m_menusChanged = connect(m_menus, &WindowMenus::anyOpenChanged, this, &ToolTipText::apply);
    apply();
}

bool ToolTipText::due() const
{
    return m_shown && !m_text.isEmpty() && !(m_menus && m_menus->anyOpen());
}

void ToolTipText::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    apply();
    Q_EMIT shownChanged();
}

void ToolTipText::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    if (m_popup)
        m_popup->setProperty("text", m_text);
    apply();
    Q_EMIT textChanged();
}

void ToolTipText::apply()
{
    if (m_popup) {
        m_popup->setProperty("shown", due());
        return;
    }
    if (!m_complete || !due())
        return;
    QObject *popup = LazyPopup::make(this, Views::url(QStringLiteral("design"), QStringLiteral("ToolTipPopup")),
                                     {{QStringLiteral("text"), m_text},
                                      {QStringLiteral("shown"), true},
                                      {QStringLiteral("owner"), QVariant::fromValue<QObject *>(this)}},
                                     QStringLiteral("tool tip"));
    if (!popup)
        return;
    m_popup = popup;
    Q_EMIT popupChanged();
}

QPointF ToolTipText::placement(double width, double height) const
{
    QQuickItem *item = anchor();
    if (!item)
        return {};
    return beside(item, QSizeF(width, height), {}, item, tipGap, true);
}

namespace {
// A press area larger than this is a surface (a tile, a list's row, a list) taken anywhere, not a
// control aimed at one spot; but a strip no higher than a control outside a scrolling list is a
// control however wide (a tab of a two-tab bar).
constexpr QSizeF largestControl(240, 64);

bool keptInSight(QQuickItem *item)
{
    const auto *mark = qobject_cast<KeptInSight *>(qmlAttachedPropertiesObject<KeptInSight>(item, false));
    return mark && mark->kept();
}

// The controls a user may aim at next, in `area`'s coordinates: every shown, enabled item in it
// that takes a press and is no larger than a control, or is marked `KeptInSight`, apart from
// `control` and what it holds, from scrolling surfaces and from whatever `control` lies on (a
// row's own press area). Only the part `seen` (what the clipping ancestors leave in sight)
// counts: a row scrolled out of its list is no control to keep off, and what a row out of sight
// holds is not walked, so a long list costs its rows in sight, not all of them.
void collectControls(QQuickItem *item, QQuickItem *control, QQuickItem *area, QPointF controlCentre, QRectF seen,
                     bool inList, bool settle, QList<QRectF> &found)
{
    if (item == control || !item->isVisible() || item->opacity() <= 0 || !item->isEnabled())
        return;
    if (settle)
        item->ensurePolished();
    const QRectF rect = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
    // An item without a size only holds others, wherever they lie.
    if (!rect.isEmpty() && !rect.intersects(seen))
        return;
    // Flickable is private API in Qt 6.4 (no public header to qobject_cast to): its class name is
    // the public way to tell one, which matches ListView and GridView too.
    const bool list = item->inherits("QQuickFlickable");
    const bool controlSized =
        item->height() <= largestControl.height() && (item->width() <= largestControl.width() || !inList);
    if ((item->acceptedMouseButtons() != Qt::NoButton && controlSized && !list) || keptInSight(item)) {
        const QRectF shown = rect & seen;
        if (!shown.isEmpty() && !rect.contains(controlCentre))
            found.append(shown);
    }
    if (item->clip())
        seen &= item->mapRectToItem(area, item->clipRect());
    if (seen.isEmpty())
        return;
    for (QQuickItem *child : item->childItems())
        collectControls(child, control, area, controlCentre, seen, inList || list, settle, found);
}
}

QPointF ToolTipText::beside(QQuickItem *control, QSizeF text, const QList<HelpTextPlacement::Side> &sides,
                            QQuickItem *in, double gap, bool settleLayout, bool withinSpan)
{
    NotchShape outline;
    QQuickItem *bounds = HelpTextArea::around(control, &outline);
    if (settleLayout) {
        QList<QQuickItem *> placing;
        for (QQuickItem *up = control; up && up != bounds; up = up->parentItem())
            placing.prepend(up);
        for (QQuickItem *item : std::as_const(placing))
            item->ensurePolished();
    }
    HelpTextPlacement::Request request;
    request.control = control->mapRectToItem(bounds, QRectF(0, 0, control->width(), control->height()));
    request.text = text;
    request.area = QRectF(0, 0, bounds->width(), bounds->height());
    request.outline = outline;
    request.margin = margin;
    request.gap = gap;
    request.withinSpan = withinSpan;
    if (!sides.isEmpty())
        request.sides = sides;
    collectControls(bounds, control, bounds, request.control.center(), request.area, false, settleLayout,
                    request.others);
    return in->mapFromItem(bounds, HelpTextPlacement::place(request));
}

QQuickItem *HelpTextArea::around(QQuickItem *item, NotchShape *outline)
{
    if (!item)
        return nullptr;
    // The nearest marked area, else the outermost clipping ancestor, else the whole view.
    QQuickItem *bounds = nullptr;
    QQuickItem *clipped = nullptr;
    const HelpTextArea *area = nullptr;
    for (QQuickItem *up = item->parentItem(); up && !area; up = up->parentItem()) {
        area = qobject_cast<HelpTextArea *>(qmlAttachedPropertiesObject<HelpTextArea>(up, false));
        if (area)
            bounds = up;
        else if (up->clip())
            clipped = up;
        if (!up->parentItem() && !bounds)
            bounds = clipped ? clipped : up;
    }
    *outline = area ? NotchShape{area->topFillet(), area->bottomRadius()} : NotchShape{};
    return bounds ? bounds : item;
}

void HelpTextArea::setTopFillet(double fillet)
{
    if (m_topFillet == fillet)
        return;
    m_topFillet = fillet;
    Q_EMIT outlineChanged();
}

void HelpTextArea::setBottomRadius(double radius)
{
    if (m_bottomRadius == radius)
        return;
    m_bottomRadius = radius;
    Q_EMIT outlineChanged();
}

void KeptInSight::setKept(bool kept)
{
    if (m_kept == kept)
        return;
    m_kept = kept;
    Q_EMIT keptChanged();
}
