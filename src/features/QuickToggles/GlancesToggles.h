#pragma once

#include "DisplayTuning.h"
#include "QuickToggles.h"
#include "Scheduler.h"
#include "TakesFeatures.h"
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The switches of the Glances toggles card, as the card shows them: read from the desktop when
// made, as the card shows and every 2 s while it shows, after each change, and (dark mode) on
// every theme change. A dark-mode change shows the asked value at once and holds it
// against the 2 s refresh until the desktop has answered; a theme change still overwrites it.
// Which rows exist is read when made: the desktop-icons row only where a desktop has
// that switch, the night-light row only where a colour service applies it; the ambient-light row
// never (no Linux counterpart). Dark mode is always listed, unavailable (with its note as the
// row's help) where nothing applies it. The rows are read again when those services come or go.
// Main thread only.
// QML: `GlancesToggles { shown: card.visible }`, both services taken from its engine.
class GlancesToggles : public QObject, public TakesFeatures<GlancesToggles> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QuickToggles *quickToggles READ quickToggles NOTIFY backendsChanged)
    Q_PROPERTY(DisplayTuning *displayTuning READ displayTuning NOTIFY backendsChanged)
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY darkModeChanged)
    // A dark-mode change is under way.
    Q_PROPERTY(bool darkModeFlipping READ darkModeFlipping NOTIFY darkModeFlippingChanged)
    Q_PROPERTY(bool iconsHidden READ iconsHidden NOTIFY iconsHiddenChanged)
    Q_PROPERTY(bool nightLight READ nightLight NOTIFY nightLightChanged)
    Q_PROPERTY(bool trueTone READ trueTone NOTIFY trueToneChanged)
    // The rows shown, top to bottom: { kind (Row), label, help, icon (paths), available }; an
    // unavailable row's help says why.
    Q_PROPERTY(QVariantList rows READ rowList NOTIFY rowsChanged)
    Q_PROPERTY(bool shown READ isShown WRITE setShown NOTIFY shownChanged)

public:
    enum Row { DarkMode, HideDesktopIcons, NightLight, TrueTone };
    Q_ENUM(Row)
    static constexpr double refreshInterval = 2.0;

    // QML's: the default scheduler (FrameTicker's).
    explicit GlancesToggles(QObject *parent = nullptr);
    // Made over both at once, as the card is built.
    GlancesToggles(QuickToggles &quickToggles, DisplayTuning &displayTuning, QObject *parent = nullptr);
    GlancesToggles(QuickToggles &quickToggles, DisplayTuning &displayTuning, Scheduler &scheduler,
                   QObject *parent = nullptr);
    ~GlancesToggles() override;

    QuickToggles *quickToggles() const { return m_quickToggles; }
    void takeFeatures(FeatureRegistry &features);
    void setQuickToggles(QuickToggles *toggles);
    DisplayTuning *displayTuning() const { return m_displayTuning; }
    void setDisplayTuning(DisplayTuning *tuning);

    bool darkMode() const { return m_darkMode; }
    bool darkModeFlipping() const { return m_darkModeFlipping; }
    bool iconsHidden() const { return m_iconsHidden; }
    bool nightLight() const { return m_nightLight; }
    bool trueTone() const { return m_trueTone; }
    const QList<Row> &rows() const { return m_rows; }
    QVariantList rowList() const;

    // The rows a card has when the desktop has (or lacks) these switches.
    static QList<Row> rowsFor(bool desktopIconsAvailable, bool nightLightAvailable, bool trueToneAvailable);
    static QString label(Row row);
    static QString help(Row row);
    static QStringList icon(Row row);

    // A row's switch set to `on` (the desktop is asked for that value, never a blind flip).
    Q_INVOKABLE void write(GlancesToggles::Row row, bool on);
    void setDarkMode(bool dark);
    void setIconsHidden(bool hidden);
    void setNightLight(bool on);
    void setTrueTone(bool on);
    // Reads every state again; dark mode only while no change of it is under way.
    Q_INVOKABLE void refresh();
    bool isShown() const { return m_shown; }
    // Shown: every state is read, then again every 2 s. Hidden: the refresh stops.
    void setShown(bool shown);
    bool isRefreshing() const { return m_tick.isActive(); }

    void componentComplete() override;

Q_SIGNALS:
    void backendsChanged();
    void darkModeChanged();
    void darkModeFlippingChanged();
    void iconsHiddenChanged();
    void nightLightChanged();
    void trueToneChanged();
    void rowsChanged();
    void shownChanged();

private:
    // Reads the rows and every state, and follows the theme.
    void build();
    void readRows();
    void updateRefresh();
    bool available(Row row) const;
    void themeChanged();
    void assignDark(bool dark);
    void assignFlipping(bool flipping);
    void assign(bool &field, bool value, void (GlancesToggles::*changed)());

    QPointer<QuickToggles> m_quickToggles;
    QPointer<DisplayTuning> m_displayTuning;
    Scheduler &m_scheduler;
    TaskHandle m_tick;
    bool m_shown = false;
    bool m_complete = false;
    bool m_built = false;
    QMetaObject::Connection m_theme;
    QMetaObject::Connection m_darkServices;
    QMetaObject::Connection m_nightServices;
    QMetaObject::Connection m_nightState;
    bool m_darkMode = false;
    bool m_darkModeFlipping = false;
    bool m_iconsHidden = false;
    bool m_nightLight = false;
    bool m_trueTone = false;
    QList<Row> m_rows;
};
