#include "EscapeTaker.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {
// The active takers of one window, in the order they became active; it sees the window's key
// presses before the window delivers them to its items. Made on first use as the window's child.
class WindowEscapes : public QObject {
    Q_OBJECT

public:
    static WindowEscapes *of(QWindow *window, bool make)
    {
        if (!window)
            return nullptr;
        if (auto *found = window->findChild<WindowEscapes *>(QString(), Qt::FindDirectChildrenOnly))
            return found;
        return make ? new WindowEscapes(window) : nullptr;
    }

    void add(EscapeTaker *taker)
    {
        m_takers.removeAll(taker);
        m_takers.append(taker);
    }
    void remove(EscapeTaker *taker) { m_takers.removeAll(taker); }

    bool take()
    {
        m_takers.removeAll(nullptr);
        if (m_takers.isEmpty())
            return false;
        // The taker may close, and so leave the list, while it answers.
        const QPointer<EscapeTaker> last = m_takers.last();
        Q_EMIT last->escaped();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && watched == parent() && take()) {
            event->accept();
            return true;
        }
        return false;
    }

private:
    explicit WindowEscapes(QWindow *window) : QObject(window) { window->installEventFilter(this); }

    QList<QPointer<EscapeTaker>> m_takers;
};
}

EscapeTaker::~EscapeTaker()
{
    if (auto *escapes = WindowEscapes::of(m_joined, false))
        escapes->remove(this);
}

void EscapeTaker::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    disconnect(m_windowChanged);
    m_item = item;
    if (m_item)
        m_windowChanged = connect(m_item, &QQuickItem::windowChanged, this, &EscapeTaker::follow);
    follow();
    Q_EMIT itemChanged();
}

void EscapeTaker::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    follow();
    Q_EMIT activeChanged();
}

void EscapeTaker::follow()
{
    QWindow *window = m_active && m_item ? m_item->window() : nullptr;
    if (window == m_joined)
        return;
    if (auto *escapes = WindowEscapes::of(m_joined, false))
        escapes->remove(this);
    m_joined = window;
    if (auto *escapes = WindowEscapes::of(window, true))
        escapes->add(this);
}

#include "EscapeTaker.moc"
