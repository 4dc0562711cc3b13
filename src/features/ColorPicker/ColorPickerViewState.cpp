/*
 * Derives the view's sections from the store's colour count and runs the copy check. The store's
 * history changes are passed on as `sectionsChanged`, and each copy schedules its own reset.
 */
#include "ColorPickerViewState.h"

#include "ColorPickerStore.h"

ColorPickerViewState::ColorPickerViewState(QObject *parent)
    : ColorPickerViewState(nullptr, QtScheduler::shared(), parent)
{}

ColorPickerViewState::ColorPickerViewState(ColorPickerStore *store, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler)
{
    setStore(store);
}

ColorPickerViewState::~ColorPickerViewState() = default;

void ColorPickerViewState::setStore(ColorPickerStore *store)
{
    if (m_store == store)
        return;
    // Otherwise a store that was replaced would keep signalling changes here.
    disconnect(m_watch);
    m_store = store;
    if (store)
        m_watch = connect(store, &ColorPickerStore::historyChanged, this, &ColorPickerViewState::sectionsChanged);
    Q_EMIT storeChanged();
    Q_EMIT sectionsChanged();
}

int ColorPickerViewState::count() const
{
    return m_store ? m_store->count() : 0;
}

QList<int> ColorPickerViewState::swatchRows() const
{
    QList<int> rows;
    // The newest colour is on the card, so the grid holds one fewer: 13 colours leave 12, giving
    // rows of 10 and 2.
    for (int left = std::max(count() - 1, 0); left > 0; left -= gridColumns)
        rows.append(std::min(left, gridColumns));
    return rows;
}

void ColorPickerViewState::copy(const QString &text)
{
    if (m_store)
        m_store->copy(text);
    setCopied(text);
    // Handles whose reset is no longer active are dropped at each copy, so the list does not keep
    // growing.
    std::erase_if(m_resets, [](const TaskHandle &handle) { return !handle.isActive(); });
    m_resets.push_back(m_scheduler.after(checkShownFor, [this, text] {
        if (m_copied == text)
            setCopied({});
    }));
}

void ColorPickerViewState::setCopied(const QString &text)
{
    if (m_copied == text)
        return;
    m_copied = text;
    Q_EMIT copiedChanged();
}

void ColorPickerViewState::takeFeatures(FeatureRegistry &features)
{
    setStore(features.get<ColorPickerStore>());
}
