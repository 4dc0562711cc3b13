#pragma once

#include "design/PopupMenuRows.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

class QQmlEngine;
class QQuickView;
class TrayMenu;

// The tray menu drawn by us, for trays that only embed an icon (an X system tray): a pop-up
// window at the pointer with its own QML engine, made when it shows and gone when it closes,
// so it costs nothing at rest. While it shows it holds the pointer and the keyboard: a click
// elsewhere or Escape closes it, up, down and Enter choose; the menu's open state holds the
// panel open as the desktop's menu does.
class TrayMenuPopup final : public QObject {
    Q_OBJECT
public:
    explicit TrayMenuPopup(TrayMenu &menu, QObject *parent = nullptr);
    ~TrayMenuPopup() override;

    // Shows the menu with its top left at the pointer, turned to fit the screen.
    void showAt(const QPointF &pointer);
    void close();
    bool isShown() const { return m_view != nullptr; }
    // The pointer and the keyboard are the menu's: it is on screen and keys reach it.
    bool holdsInput() const { return m_grabbed; }
    QQuickView *window() const { return m_view.get(); }
    PopupMenuRows *rows() const { return m_rows.get(); }

    // The menu's rows as they are now.
    static std::vector<PopupMenuRows::Row> rowsOf(const TrayMenu &menu);
    // Where a menu of `size` opened at `pointer` goes: below and to the right of it, or above
    // and to the left where the screen ends, and never past the screen's edges.
    static QPoint placement(const QPointF &pointer, const QSize &size, const QRect &screen);

Q_SIGNALS:
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chosen(int id);

    TrayMenu &m_menu;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<PopupMenuRows> m_rows;
    bool m_grabbed = false;
};
