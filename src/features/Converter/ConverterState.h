#pragma once

#include "Calc.h"
#include "SettingsStore.h"
#include "TakesFeatures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class UserDefaults;

// What the converter view shows and does: the dimension chips, the typed number, the two units
// (kept in the preferences under convDimension2, convFrom2 and convTo2, so they outlive the view
// and the process), the result line and which side's unit picker is open. The view makes one
// per visit (`ConverterState {}`, the settings from its engine), so a visit starts with "1" typed and
// no picker open. Main thread only.
class ConverterState : public QObject, public TakesFeatures<ConverterState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(SettingsStore *settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(int dimension READ dimensionValue NOTIFY unitsChanged)
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(QString fromUnit READ fromUnit NOTIFY unitsChanged)
    Q_PROPERTY(QString toUnit READ toUnit NOTIFY unitsChanged)
    Q_PROPERTY(QString fromLabel READ fromLabel NOTIFY unitsChanged)
    Q_PROPERTY(QString toLabel READ toLabel NOTIFY unitsChanged)
    Q_PROPERTY(QString result READ result NOTIFY resultChanged)
    // Why the result reads "—" where that is not plain from the input: "Below absolute zero".
    Q_PROPERTY(QString note READ note NOTIFY resultChanged)
    Q_PROPERTY(Side picking READ picking NOTIFY pickingChanged)
    // The open picker's units (symbols) and their labels, in display order.
    Q_PROPERTY(QStringList pickerSymbols READ pickerSymbols NOTIFY unitsChanged)
    Q_PROPERTY(QStringList pickerLabels READ pickerLabels NOTIFY unitsChanged)

public:
    enum class Side { None, From, To };
    Q_ENUM(Side)

    static inline const QString dimensionKey = QStringLiteral("convDimension2");
    static inline const QString fromKey = QStringLiteral("convFrom2");
    static inline const QString toKey = QStringLiteral("convTo2");

    explicit ConverterState(QObject *parent = nullptr);
    explicit ConverterState(UserDefaults *defaults, QObject *parent = nullptr);

    SettingsStore *settings() const { return m_settings; }
    void takeFeatures(FeatureRegistry &features);
    void setSettings(SettingsStore *settings);

    // The stored dimension, or length when the stored text names none.
    Calc::Dimension dimension() const;
    int dimensionValue() const { return int(dimension()); }
    // The stored text as it is (it stays until another chip is chosen).
    QString storedDimension() const;
    QString input() const { return m_input; }
    void setInput(const QString &input);
    QString fromUnit() const;
    QString toUnit() const;
    QString fromLabel() const { return unitLabel(fromUnit()); }
    QString toLabel() const { return unitLabel(toUnit()); }
    QString result() const;
    QString note() const;
    Side picking() const { return m_picking; }
    QStringList pickerSymbols() const { return Calc::symbols(dimension()); }
    QStringList pickerLabels() const;

    // "°C", "°F", "K" for the temperatures; any other symbol as it is.
    Q_INVOKABLE static QString unitLabel(const QString &symbol);
    // The chip's title.
    Q_INVOKABLE static QString dimensionTitle(int dimension);

    // The current chip does nothing; another stores itself and its pair of units (km→mi,
    // kg→lb, c→f). The input stays.
    Q_INVOKABLE void selectDimension(int dimension);
    Q_INVOKABLE void swapUnits();
    Q_INVOKABLE void openPicker(Side side);
    // Stores the unit for the open side, then closes the picker.
    Q_INVOKABLE void pickUnit(const QString &symbol);
    Q_INVOKABLE void closePicker();

Q_SIGNALS:
    void settingsChanged();
    void inputChanged();
    void unitsChanged();
    void resultChanged();
    void pickingChanged();

private:
    QString stored(const QString &key, const QString &fallback) const;
    void store(const QString &key, const QString &value);
    void unitsUpdated();

    QPointer<SettingsStore> m_settings;
    UserDefaults *m_defaults = nullptr;
    QString m_input = QStringLiteral("1");
    Side m_picking = Side::None;
};
