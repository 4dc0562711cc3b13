/*
 * Keeps the colour history in memory and ties it to the sampler, the clipboard and a saved
 * document. A pick ends in `record`, which loads, builds the new list and hands it to `changed`;
 * that applies the list first and then tells the document, whose encoder reads `m_history`.
 * Loading goes through `apply` alone, so a list just read is not reported as a change.
 */
#include "ColorPickerStore.h"

#include "AppPaths.h"
#include "ColorHistoryCoding.h"
#include "ColorSampler.h"
#include "SystemClipboard.h"

#include <QDir>

ColorPickerStore::ColorPickerStore(ColorSampler &sampler, SystemClipboard &clipboard, Scheduler &scheduler,
                                   const Clock &clock, QString file, QObject *parent)
    : QObject(parent),
      m_sampler(sampler),
      m_clipboard(clipboard),
      m_document(
          std::move(file), scheduler, clock, [this] { return ColorHistoryCoding::encode(m_history); },
          StoreDocument::Options::atOnce(QStringLiteral("the colour history"))),
      m_model(new KeyedListModel({"hex", "rgb", "hsl", "color", "light"}, this))
{}

ColorPickerStore::~ColorPickerStore()
{
    *m_alive = false;
}

QString ColorPickerStore::standardPath()
{
    return QDir(AppPaths::support()).filePath(QStringLiteral("colorPickerHistory.json"));
}

QVariantMap ColorPickerStore::current() const
{
    if (m_history.isEmpty())
        return {};
    const SampledColor &c = m_history.first();
    return {{"hex", c.hex()}, {"rgb", c.rgb()}, {"hsl", c.hsl()}, {"color", c.color()}};
}

bool ColorPickerStore::canPick() const
{
    return m_sampler.canPick();
}

QList<SampledColor> ColorPickerStore::updatedHistory(const QList<SampledColor> &history, const SampledColor &color,
                                                     int max)
{
    // Comparing by hex makes two samples that round to the same bytes one colour.
    const QString hex = color.hex();
    QList<SampledColor> result{color};
    for (const SampledColor &each : history)
        if (each.hex() != hex)
            result.append(each);
    // The clamp matters because `mid` with a negative length would return the whole list.
    return result.mid(0, std::max(max, 0));
}

void ColorPickerStore::start()
{
    load();
}

void ColorPickerStore::load()
{
    m_document.load([this](const QByteArray &bytes) {
        const auto decoded = ColorHistoryCoding::decode(bytes);
        if (decoded)
            apply(decoded->mid(0, maxColors));
        // False reports the bytes as unreadable, and the history in memory is left as it was.
        return decoded.has_value();
    });
}

void ColorPickerStore::pick()
{
    // The sampler may answer after the store is destroyed. The weak flag then stops `record`,
    // while the clipboard pointer, captured apart from `this`, still receives the hex; the
    // clipboard must therefore outlive a pending pick.
    std::weak_ptr<bool> alive = m_alive;
    SystemClipboard *clipboard = &m_clipboard;
    m_sampler.pick([this, alive, clipboard](std::optional<SampledRgb> rgb) {
        if (!rgb)
            return;
        const SampledColor color{rgb->r, rgb->g, rgb->b};
        if (alive.lock() && *alive.lock())
            record(color);
        clipboard->writeText(color.hex());
    });
}

void ColorPickerStore::record(const SampledColor &color)
{
    // Without this, a colour recorded before `start` would be put on an empty list instead of the
    // saved one.
    load();
    changed(updatedHistory(m_history, color, maxColors));
}

void ColorPickerStore::clear()
{
    load();
    changed({});
}

void ColorPickerStore::apply(QList<SampledColor> history)
{
    m_history = std::move(history);
    QList<KeyedListModel::Row> rows;
    // The values must stay in the order of the role names given to the model in the constructor.
    for (const SampledColor &c : m_history)
        rows.append({c.hex(), {c.hex(), c.rgb(), c.hsl(), c.color(), c.isLight()}});
    m_model->setRows(std::move(rows));
    Q_EMIT historyChanged();
}

void ColorPickerStore::changed(QList<SampledColor> history)
{
    apply(std::move(history));
    m_document.changed();
}

void ColorPickerStore::flush()
{
    m_document.flush();
}

void ColorPickerStore::copy(const QString &text)
{
    m_clipboard.writeText(text);
}
