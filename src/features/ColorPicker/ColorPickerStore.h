#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "KeyedListModel.h"
#include "SampledColor.h"
#include "StoreDocument.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Clock;
class ColorSampler;
class Scheduler;
class SystemClipboard;

// The colour picker: samples one pixel anywhere on screen, puts its hex text on the clipboard
// and keeps the newest 24 distinct colours (by hex), newest first, in its own file. The file is
// read at start and written whole (off the main thread) after each change. Main thread only.
class ColorPickerStore : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Rows keyed by hex, newest first: hex, rgb, hsl, color, light (a mark on it is black).
    Q_PROPERTY(KeyedListModel *history READ historyModel CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY historyChanged)
    // The newest colour's hex, rgb, hsl and color; empty with no history.
    Q_PROPERTY(QVariantMap current READ current NOTIFY historyChanged)
    Q_PROPERTY(bool canPick READ canPick CONSTANT)

public:
    static constexpr int maxColors = 24;

    ColorPickerStore(ColorSampler &sampler, SystemClipboard &clipboard, Scheduler &scheduler, const Clock &clock,
                     QString file, QObject *parent = nullptr);
    ~ColorPickerStore() override;
    static ColorPickerStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<ColorPickerStore>(engine);
    }

    // The history's file in the support folder.
    static QString standardPath();

    const QList<SampledColor> &history() const { return m_history; }
    int count() const { return int(m_history.size()); }
    QVariantMap current() const;
    KeyedListModel *historyModel() const { return m_model; }
    bool canPick() const;
    const QString &file() const { return m_document.path(); }

    // The history with `color` at its front, any entry of the same hex gone, cut to `max`.
    static QList<SampledColor> updatedHistory(const QList<SampledColor> &history, const SampledColor &color, int max);

    // Starts one sampling; a picked colour is recorded, then its hex goes to the clipboard.
    Q_INVOKABLE void pick();
    void record(const SampledColor &color);
    Q_INVOKABLE void clear();
    // Puts a text on the clipboard (the view's copy buttons).
    void copy(const QString &text);

    // Loads the file (once).
    void start() override;
    void flush() override;

Q_SIGNALS:
    void historyChanged();

private:
    void load();
    void apply(QList<SampledColor> history);
    void changed(QList<SampledColor> history);

    ColorSampler &m_sampler;
    SystemClipboard &m_clipboard;
    StoreDocument m_document;
    KeyedListModel *m_model;
    QList<SampledColor> m_history;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
