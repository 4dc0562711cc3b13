/*
 * Draws a TrayMenu in a window of its own and turns clicks and keys into calls on a row model.
 * showAt() refreshes the menu, copies its items into rows, loads the QML view and shows it;
 * eventFilter() then steers the rows, whose signals lead back to close() or chosen(). Those
 * signals close the window through the event loop, because close() destroys the rows that are
 * still emitting.
 */
#include "TrayMenuPopup.h"

#include "Log.h"
#include "QmlRegistration.h"
#include "TrayMenu.h"
#include "Views.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QtMath>

TrayMenuPopup::TrayMenuPopup(TrayMenu &menu, QObject *parent) : QObject(parent), m_menu(menu) {}

TrayMenuPopup::~TrayMenuPopup()
{
    close();
}

std::vector<PopupMenuRows::Row> TrayMenuPopup::rowsOf(const TrayMenu &menu)
{
    std::vector<PopupMenuRows::Row> rows;
    for (const TrayMenu::Item &item : menu.items()) {
        rows.push_back({item.id, item.text, item.separator, item.checkable, item.checked});
    }
    return rows;
}

QPoint TrayMenuPopup::placement(const QPointF &pointer, const QSize &size, const QRect &screen)
{
    const QPoint at = pointer.toPoint();
    // right() is the last pixel inside the screen, hence the + 1. On a screen 1920 wide starting
    // at 0, a menu 200 wide opened at x 1850 would end at 2050, so it flips to 1650.
    int x = at.x() + size.width() > screen.right() + 1 ? at.x() - size.width() : at.x();
    int y = at.y() + size.height() > screen.bottom() + 1 ? at.y() - size.height() : at.y();
    // A flip can overshoot the opposite edge, so the result is clamped. qMax is outermost: a menu
    // larger than the screen keeps its top left corner visible.
    x = qMax(screen.left(), qMin(x, screen.right() + 1 - size.width()));
    y = qMax(screen.top(), qMin(y, screen.bottom() + 1 - size.height()));
    return {x, y};
}

void TrayMenuPopup::showAt(const QPointF &pointer)
{
    if (m_view)
        close();
    // Read anew (the check mark) before the rows are taken.
    m_menu.opened();
    m_rows = std::make_unique<PopupMenuRows>(rowsOf(m_menu));
    connect(m_rows.get(), &PopupMenuRows::chosen, this, &TrayMenuPopup::chosen);
    connect(m_rows.get(), &PopupMenuRows::dismissed, this,
            [this] { QMetaObject::invokeMethod(this, &TrayMenuPopup::close, Qt::QueuedConnection); });

    registerHalynQmlTypes();
    m_engine = std::make_unique<QQmlEngine>();
    addHalynImportPaths(*m_engine);
    m_view = std::make_unique<QQuickView>(m_engine.get(), nullptr);
    // A pop-up: no frame, not managed by the window manager.
    m_view->setFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_view->setTitle(tr("Halyn menu"));
    m_view->setResizeMode(QQuickView::SizeViewToRootObject);
    // Initial properties are applied while the root object is created, so they must be set before
    // setSource() loads it.
    m_view->setInitialProperties({{QStringLiteral("menu"), QVariant::fromValue<QObject *>(m_rows.get())}});
    m_view->setSource(Views::url(QStringLiteral("tray"), QStringLiteral("TrayMenuView")));
    if (m_view->status() != QQuickView::Ready || !m_view->rootObject()) {
        Log::write(QStringLiteral("tray: the menu could not be shown"));
        // m_view is already set, so close() runs in full and also tells the menu it has closed,
        // undoing opened().
        close();
        return;
    }
    QScreen *screen = QGuiApplication::screenAt(pointer.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size(qCeil(m_view->rootObject()->implicitWidth()), qCeil(m_view->rootObject()->implicitHeight()));
    m_view->resize(size);
    // With no screen at all, a rectangle of the menu's own size at the origin makes placement()
    // return (0, 0).
    m_view->setPosition(placement(pointer, size, screen ? screen->geometry() : QRect(QPoint(), size)));
    m_view->installEventFilter(this);
    m_grabbed = false;
    m_view->show();
    Q_EMIT shownChanged(true);
}

// The id is captured by value, since the rows are gone by the time trigger() runs. If the popup is
// destroyed first, Qt drops the queued call.
void TrayMenuPopup::chosen(int id)
{
    // The window goes first: an item may quit or open the panel.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            close();
            m_menu.trigger(id);
        },
        Qt::QueuedConnection);
}

void TrayMenuPopup::close()
{
    if (!m_view)
        return;
    m_view->removeEventFilter(this);
    if (m_grabbed) {
        m_view->setMouseGrabEnabled(false);
        m_view->setKeyboardGrabEnabled(false);
        m_grabbed = false;
    }
    m_view->hide();
    // The view runs on the engine and shows the rows, so it is destroyed before both.
    m_view.reset();
    m_engine.reset();
    m_rows.reset();
    m_menu.closed();
    Q_EMIT shownChanged(false);
}

bool TrayMenuPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view.get() || !m_rows)
        return false;
    switch (event->type()) {
    case QEvent::Expose:
        // The pointer and the keyboard are ours once the window is on screen (X11 only: the
        // menu is shown for X system trays, and no other platform here can grab).
        if (!m_grabbed && m_view->isExposed() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            m_view->requestActivate();
            // The mouse grab is tried only once the keyboard grab has succeeded; after a failure
            // m_grabbed stays false and the next expose event tries again.
            m_grabbed = m_view->setKeyboardGrabEnabled(true) && m_view->setMouseGrabEnabled(true);
        }
        return false;
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        // The position is relative to the window. While the mouse is grabbed, presses elsewhere
        // arrive too: one at (-5, 20) lies outside the rectangle and dismisses the menu.
        if (!QRectF(QPointF(), m_view->size()).contains(press->position())) {
            m_rows->dismiss();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
            m_rows->moveUp();
            return true;
        case Qt::Key_Down:
            m_rows->moveDown();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_rows->chooseCurrent();
            return true;
        case Qt::Key_Escape:
            m_rows->dismiss();
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}
