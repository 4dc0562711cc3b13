#pragma once

#include "Scheduler.h"
#include "TakesFeatures.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ColorPickerStore;

// What the colour-picker view shows over the store: which parts (empty state, current card,
// "Recent" grid and its rows) and the copy confirmation. A copied text shows its check for
// 1.4 s after its click, unless another copy replaced it first; a second click on the same
// text does not extend it. The view makes one per visit (`ColorPickerViewState { store:
// ColorPickerStore }`). Main thread only.
class ColorPickerViewState : public QObject, public TakesFeatures<ColorPickerViewState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ColorPickerStore *store READ store NOTIFY storeChanged)
    Q_PROPERTY(QString copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY sectionsChanged)
    Q_PROPERTY(bool showsCard READ showsCard NOTIFY sectionsChanged)
    Q_PROPERTY(bool showsRecent READ showsRecent NOTIFY sectionsChanged)
    Q_PROPERTY(bool showsClear READ showsCard NOTIFY sectionsChanged)
    // The swatches of the "Recent" grid per row (23 colours: 10, 10, 3).
    Q_PROPERTY(QList<int> swatchRows READ swatchRows NOTIFY sectionsChanged)
    Q_PROPERTY(int columns READ columns CONSTANT)

public:
    static constexpr double checkShownFor = 1.4;
    static constexpr int gridColumns = 10;

    // QML's: the program's scheduler.
    explicit ColorPickerViewState(QObject *parent = nullptr);
    ColorPickerViewState(ColorPickerStore *store, Scheduler &scheduler, QObject *parent = nullptr);
    ~ColorPickerViewState() override;

    ColorPickerStore *store() const { return m_store; }
    void takeFeatures(FeatureRegistry &features);
    void setStore(ColorPickerStore *store);
    QString copied() const { return m_copied; }
    bool showsEmpty() const { return count() == 0; }
    bool showsCard() const { return count() >= 1; }
    bool showsRecent() const { return count() >= 2; }
    QList<int> swatchRows() const;
    int columns() const { return gridColumns; }

    // To the clipboard, with the check on that text.
    Q_INVOKABLE void copy(const QString &text);

Q_SIGNALS:
    void storeChanged();
    void copiedChanged();
    void sectionsChanged();

private:
    int count() const;
    void setCopied(const QString &text);

    QPointer<ColorPickerStore> m_store;
    Scheduler &m_scheduler;
    QString m_copied;
    // Each click's own reset; none is cancelled, each checks the text when it runs.
    std::vector<TaskHandle> m_resets;
    QMetaObject::Connection m_watch;
};
