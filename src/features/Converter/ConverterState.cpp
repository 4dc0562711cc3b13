/*
 * Keeps the converter view's state and joins it to Calc. The dimension and both units are not
 * cached: each getter reads them from the preferences, with a fallback when nothing is stored, and
 * only the typed text and the open picker side live in the object. The result and the note are
 * worked out anew on each read, so a change only has to emit the right signals. Code that stores a
 * unit or dimension must call unitsUpdated() afterwards, or the view keeps showing the old values.
 */
#include "ConverterState.h"

#include "SettingsStore.h"
#include "UserDefaults.h"

ConverterState::ConverterState(QObject *parent) : QObject(parent) {}

ConverterState::ConverterState(UserDefaults *defaults, QObject *parent) : QObject(parent), m_defaults(defaults) {}

void ConverterState::setSettings(SettingsStore *settings)
{
    if (m_settings == settings)
        return;
    m_settings = settings;
    m_defaults = settings ? &settings->defaults() : nullptr;
    Q_EMIT settingsChanged();
    // Units and dimension are read through m_defaults, so another settings object can change them
    // all at once.
    unitsUpdated();
}

QString ConverterState::stored(const QString &key, const QString &fallback) const
{
    if (!m_defaults)
        return fallback;
    return m_defaults->stringValue(key).value_or(fallback);
}

void ConverterState::store(const QString &key, const QString &value)
{
    if (m_defaults)
        m_defaults->setString(key, value);
}

QString ConverterState::storedDimension() const
{
    return stored(dimensionKey, QStringLiteral("length"));
}

Calc::Dimension ConverterState::dimension() const
{
    // Two fallbacks: storedDimension() covers a missing key, value_or a stored text that names no
    // dimension.
    return Calc::dimensionFrom(storedDimension()).value_or(Calc::Dimension::Length);
}

QString ConverterState::fromUnit() const
{
    return stored(fromKey, QStringLiteral("km"));
}

QString ConverterState::toUnit() const
{
    return stored(toKey, QStringLiteral("mi"));
}

void ConverterState::setInput(const QString &input)
{
    if (m_input == input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
    // The result and the note both depend on the input and share this signal.
    Q_EMIT resultChanged();
}

QString ConverterState::result() const
{
    const auto value = Calc::parse(m_input);
    if (!value)
        return QStringLiteral("\u2014");
    // The stored units are not checked when read; an unknown symbol or a pair of different
    // dimensions gives no value here and so ends as the dash.
    const auto converted = Calc::convert(*value, fromUnit(), toUnit());
    if (!converted)
        return QStringLiteral("\u2014");
    return Calc::format(*converted);
}

QString ConverterState::note() const
{
    const auto value = Calc::parse(m_input);
    if (value && Calc::belowAbsoluteZero(*value, fromUnit()))
        return tr("Below absolute zero");
    return {};
}

QStringList ConverterState::pickerLabels() const
{
    QStringList labels;
    for (const QString &symbol : pickerSymbols())
        labels << unitLabel(symbol);
    return labels;
}

QString ConverterState::unitLabel(const QString &symbol)
{
    if (symbol == u"c")
        return QStringLiteral("°C");
    if (symbol == u"f")
        return QStringLiteral("°F");
    if (symbol == u"k")
        return QStringLiteral("K");
    return symbol;
}

QString ConverterState::dimensionTitle(int dimension)
{
    switch (Calc::Dimension(dimension)) {
    case Calc::Dimension::Length:
        return tr("Length");
    case Calc::Dimension::Mass:
        return tr("Weight");
    case Calc::Dimension::Temperature:
        return tr("Temperature");
    }
    return {};
}

void ConverterState::selectDimension(int value)
{
    // Temperature is the last enumerator, so this keeps the cast below within the enum; a
    // dimension added after it needs a new bound.
    if (value < 0 || value > int(Calc::Dimension::Temperature))
        return;
    const auto chosen = Calc::Dimension(value);
    if (chosen == dimension())
        return;
    store(dimensionKey, Calc::rawValue(chosen));
    switch (chosen) {
    case Calc::Dimension::Length:
        store(fromKey, QStringLiteral("km"));
        store(toKey, QStringLiteral("mi"));
        break;
    case Calc::Dimension::Mass:
        store(fromKey, QStringLiteral("kg"));
        store(toKey, QStringLiteral("lb"));
        break;
    case Calc::Dimension::Temperature:
        store(fromKey, QStringLiteral("c"));
        store(toKey, QStringLiteral("f"));
        break;
    }
    // Signalled once, after all three keys are written, so that a view reading on the signal does
    // not pair the new dimension with the old units.
    unitsUpdated();
}

void ConverterState::swapUnits()
{
    // Both are read before either is written: with km and mi, storing mi as the from unit first
    // would make fromUnit() answer mi as well.
    const QString from = fromUnit();
    const QString to = toUnit();
    store(fromKey, to);
    store(toKey, from);
    unitsUpdated();
}

void ConverterState::openPicker(Side side)
{
    if (m_picking == side)
        return;
    m_picking = side;
    Q_EMIT pickingChanged();
}

void ConverterState::pickUnit(const QString &symbol)
{
    if (m_picking == Side::None)
        return;
    // The open side picks the key, so this has to come before closePicker(), which sets the side
    // to None.
    store(m_picking == Side::From ? fromKey : toKey, symbol);
    unitsUpdated();
    closePicker();
}

void ConverterState::closePicker()
{
    openPicker(Side::None);
}

void ConverterState::unitsUpdated()
{
    Q_EMIT unitsChanged();
    Q_EMIT resultChanged();
}

void ConverterState::takeFeatures(FeatureRegistry &features)
{
    setSettings(features.get<SettingsStore>());
}
