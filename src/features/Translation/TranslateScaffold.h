#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class SystemClipboard;
class TranslationEngineModel;

// The two-pane editor's decisions, over one engine: when to ask the engine to translate (0.45 s
// after typing stops on non-blank text, at once on a language change, on Ctrl+Enter and the
// Translate button, after a swap), the swap, the picker's side and the copy button's label. It
// never translates and never writes the result.
class TranslateScaffold : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translation module")
    Q_PROPERTY(Pick picking READ picking NOTIFY pickingChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool canSwap READ canSwap NOTIFY stateChanged)
    Q_PROPERTY(bool canTranslate READ canTranslate NOTIFY stateChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(Pane pane READ pane NOTIFY stateChanged)
    Q_PROPERTY(QString paneText READ paneText NOTIFY stateChanged)
    Q_PROPERTY(bool showsCopy READ showsCopy NOTIFY stateChanged)

public:
    enum class Pick { None, Source, Target };
    Q_ENUM(Pick)
    enum class Pane { Placeholder, Result, Error };
    Q_ENUM(Pane)
    static constexpr double debounce = 0.45;
    static constexpr double copiedFor = 1.4;

    TranslateScaffold(TranslationEngineModel &engine, Scheduler &scheduler, SystemClipboard *clipboard,
                      QObject *parent = nullptr);
    ~TranslateScaffold() override;

    Pick picking() const { return m_picking; }
    bool copied() const { return m_copied; }
    bool canSwap() const;
    bool canTranslate() const;
    QString placeholder() const;
    Pane pane() const;
    QString paneText() const;
    bool showsCopy() const;

    // The Translate button (held back while empty or running) and Ctrl+Enter (never held back).
    Q_INVOKABLE void translateButton();
    Q_INVOKABLE void commandReturn();
    Q_INVOKABLE void swap();
    Q_INVOKABLE void openPicker(Pick side);
    // A row of the picker: the side's language becomes `name`, and the picker closes.
    Q_INVOKABLE void pick(const QString &name);
    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void copy();

Q_SIGNALS:
    void pickingChanged();
    void copiedChanged();
    void stateChanged();

private:
    void sourceEdited();
    void languageChanged();
    void setCopied(bool on);

    QPointer<TranslationEngineModel> m_engine;
    Scheduler &m_scheduler;
    SystemClipboard *m_clipboard;
    Pick m_picking = Pick::None;
    bool m_copied = false;
    bool m_swapping = false;
    TaskHandle m_debounce;
    TaskHandle m_swapStep;
    // Every click schedules its own reset; none cancels another.
    std::vector<TaskHandle> m_copyResets;
};
