#pragma once

#include "ClipboardManager.h"
#include "DeviceBatteryManager.h"
#include "KeyedListModel.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "ScreenTimeTracker.h"
#include "TakesFeatures.h"
#include "WeatherService.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the tiles show of one model, for a tile's body: it follows its model (taken from the
// engine, TakesFeatures) and publishes the tile's texts and rows, decided by
// DashboardTiles. Each publishes all it shows through one `changed`, since each follows one
// model's change; rows are keyed lists, so a row keeps its delegate (and its animation) when
// another comes or goes.

class NowPlayingTileSource : public QObject, public TakesFeatures<NowPlayingTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MusicManager *music READ music NOTIFY musicChanged)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
public:
    explicit NowPlayingTileSource(QObject *parent = nullptr) : QObject(parent) {}
    MusicManager *music() const { return m_music; }
    void takeFeatures(FeatureRegistry &features);
    void setMusic(MusicManager *music);
    bool hasSession() const;
    QString title() const;
    QString secondLine() const;
Q_SIGNALS:
    void musicChanged();
    void changed();

private:
    QPointer<MusicManager> m_music;
};

class WeatherTileSource : public QObject, public TakesFeatures<WeatherTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(WeatherService *service READ service NOTIFY serviceChanged)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    Q_PROPERTY(QString temperature READ temperature NOTIFY changed)
    // Whether the temperature is a reading, not the placeholder.
    Q_PROPERTY(bool hasReading READ hasReading NOTIFY changed)
    Q_PROPERTY(QString condition READ condition NOTIFY changed)
    // Empty: no place line.
    Q_PROPERTY(QString place READ place NOTIFY changed)
public:
    explicit WeatherTileSource(QObject *parent = nullptr) : QObject(parent) {}
    WeatherService *service() const { return m_service; }
    void takeFeatures(FeatureRegistry &features);
    void setService(WeatherService *service);
    bool unavailable() const;
    QString temperature() const;
    bool hasReading() const;
    QString condition() const;
    QString place() const;
Q_SIGNALS:
    void serviceChanged();
    void changed();

private:
    QPointer<WeatherService> m_service;
};

// The first two upcoming events. Their time lines are taken against the clock when the list
// changes: the tile has no timer of its own.
class AgendaTileSource : public QObject, public TakesFeatures<AgendaTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MeetingManager *meetings READ meetings NOTIFY meetingsChanged)
    // Rows: eventId (key), title, timeText.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
public:
    static constexpr int shown = 2;
    explicit AgendaTileSource(QObject *parent = nullptr);
    MeetingManager *meetings() const { return m_meetings; }
    void takeFeatures(FeatureRegistry &features);
    void setMeetings(MeetingManager *meetings);
    KeyedListModel *rows() const { return m_rows; }
Q_SIGNALS:
    void meetingsChanged();

private:
    void refresh();
    QPointer<MeetingManager> m_meetings;
    KeyedListModel *m_rows;
};

class TodosTileSource : public QObject, public TakesFeatures<TodosTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(RemindersStore *reminders READ reminders NOTIFY remindersChanged)
    Q_PROPERTY(State state READ state NOTIFY changed)
    // Rows: reminderId (key), title, color.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString moreText READ moreText NOTIFY changed)
public:
    // Connect: no access yet (or refused); AllClear: no open reminder; List: rows.
    enum class State { Connect, AllClear, List };
    Q_ENUM(State)
    static constexpr int shown = 3;
    explicit TodosTileSource(QObject *parent = nullptr);
    RemindersStore *reminders() const { return m_reminders; }
    void takeFeatures(FeatureRegistry &features);
    void setReminders(RemindersStore *reminders);
    State state() const { return m_state; }
    KeyedListModel *rows() const { return m_rows; }
    QString moreText() const { return m_more; }
Q_SIGNALS:
    void remindersChanged();
    void changed();

private:
    void refresh();
    QPointer<RemindersStore> m_reminders;
    KeyedListModel *m_rows;
    State m_state = State::Connect;
    QString m_more;
};

class NotesTileSource : public QObject, public TakesFeatures<NotesTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QuickNotesStore *notes READ notes NOTIFY notesChanged)
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Empty: no snippet line.
    Q_PROPERTY(QString snippet READ snippet NOTIFY changed)
public:
    explicit NotesTileSource(QObject *parent = nullptr) : QObject(parent) {}
    QuickNotesStore *notes() const { return m_notes; }
    void takeFeatures(FeatureRegistry &features);
    void setNotes(QuickNotesStore *notes);
    bool hasNote() const { return m_hasNote; }
    QString title() const { return m_title; }
    QString snippet() const { return m_snippet; }
Q_SIGNALS:
    void notesChanged();
    void changed();

private:
    void refresh();
    QPointer<QuickNotesStore> m_notes;
    bool m_hasNote = false;
    QString m_title;
    QString m_snippet;
};

// The three newest clipboard items; a row's copied state follows the manager's copiedItemID.
class ClipboardTileSource : public QObject, public TakesFeatures<ClipboardTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ClipboardManager *clipboard READ clipboard NOTIFY clipboardChanged)
    // Rows: itemId (key), glyph, label, copied.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
public:
    static constexpr int shown = 3;
    explicit ClipboardTileSource(QObject *parent = nullptr);
    ClipboardManager *clipboard() const { return m_clipboard; }
    void takeFeatures(FeatureRegistry &features);
    void setClipboard(ClipboardManager *clipboard);
    KeyedListModel *rows() const { return m_rows; }
    // A row's click: the item goes back on the clipboard.
    Q_INVOKABLE void copy(const QString &itemId);
Q_SIGNALS:
    void clipboardChanged();

private:
    void refresh();
    QPointer<ClipboardManager> m_clipboard;
    KeyedListModel *m_rows;
};

class DevicesTileSource : public QObject, public TakesFeatures<DevicesTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(DeviceBatteryManager *devices READ devices NOTIFY devicesChanged)
    // Rows: address (key), name, levelText, levelColor, hasLevel.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
public:
    static constexpr int shown = 3;
    explicit DevicesTileSource(QObject *parent = nullptr);
    DeviceBatteryManager *devices() const { return m_devices; }
    void takeFeatures(FeatureRegistry &features);
    void setDevices(DeviceBatteryManager *devices);
    KeyedListModel *rows() const { return m_rows; }
Q_SIGNALS:
    void devicesChanged();

private:
    void refresh();
    QPointer<DeviceBatteryManager> m_devices;
    KeyedListModel *m_rows;
};

class ScreenTimeTileSource : public QObject, public TakesFeatures<ScreenTimeTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ScreenTimeTracker *tracker READ tracker NOTIFY trackerChanged)
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    // "Most: <name>", or "No usage yet today".
    Q_PROPERTY(QString most READ most NOTIFY changed)
public:
    explicit ScreenTimeTileSource(QObject *parent = nullptr) : QObject(parent) {}
    ScreenTimeTracker *tracker() const { return m_tracker; }
    void takeFeatures(FeatureRegistry &features);
    void setTracker(ScreenTimeTracker *tracker);
    bool hasUsage() const;
    QString total() const;
    QString most() const;
Q_SIGNALS:
    void trackerChanged();
    void changed();

private:
    QPointer<ScreenTimeTracker> m_tracker;
};

// The pure rules for the tiles that bind a model's properties directly (clock, system, battery,
// focus timer, world clocks). `time` is a timeline's (seconds since 2001-01-01 UTC).
class DashboardTilesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DashboardTiles)
    QML_SINGLETON
public:
    explicit DashboardTilesQml(QObject *parent = nullptr) : QObject(parent) {}
    // {number, color, hasValue, fraction} of a load value (undefined: none).
    Q_INVOKABLE QVariantMap statBar(const QVariant &value) const;
    Q_INVOKABLE double statFill(const QVariant &value, double width) const;
    Q_INVOKABLE QString clockTime(double time) const;
    Q_INVOKABLE QString clockDate(double time) const;
    Q_INVOKABLE QString remainingText(double seconds) const;
    Q_INVOKABLE QString phaseLabel(bool paused, int phase) const;
    Q_INVOKABLE QString moreText(int total, int shown) const;
    // The first two focus targets: {text, done}.
    Q_INVOKABLE QVariantList targetRows(const QStringList &targets, const QStringList &completed) const;
    Q_INVOKABLE QString percentText(int percent) const;
    Q_INVOKABLE QString powerText(bool charging, bool onAC) const;
    Q_INVOKABLE QColor powerColor(bool charging) const;
    Q_INVOKABLE QString placeName(const QString &zoneId) const;
    Q_INVOKABLE QString worldTime(const QString &zoneId, double time) const;
};
