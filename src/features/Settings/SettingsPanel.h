#pragma once

#include "NotchViewModel.h"
#include "ScreenDescription.h"
#include "SettingsCategory.h"
#include "SettingsStore.h"
#include "TakesFeatures.h"
#include "WindowSnapper.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The Settings panel's state while it is on screen (the view makes one, so every showing starts
// on the list, unless whoever switched to it asked for a page through the module memory): the open page, the login item as last read, and what its rows decide. The
// settings themselves stay in SettingsStore; a row writes there and the store announces it.
class SettingsPanel : public QObject, public TakesFeatures<SettingsPanel> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(SettingsStore *settings READ settings NOTIFY settingsChanged)
    Q_PROPERTY(WindowSnapper *snapper READ snapper NOTIFY snapperChanged)
    // The panel's view model: a page asked for in its module memory opens (once).
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY vmChanged)
    // A SettingsCategory, or -1 on the list page.
    Q_PROPERTY(int category READ categoryValue NOTIFY categoryChanged)
    Q_PROPERTY(bool onList READ onList NOTIFY categoryChanged)
    Q_PROPERTY(QString title READ title NOTIFY categoryChanged)
    // One map per category in list order: category, title, subtitle, icon, tone.
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    Q_PROPERTY(QStringList chevronRight READ chevronRight CONSTANT)
    Q_PROPERTY(QStringList chevronLeft READ chevronLeft CONSTANT)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(SnappingLine snappingLine READ snappingLine NOTIFY snappingLineChanged)
    // "25", "50" or "100"; empty (no segment) for any other stored length.
    Q_PROPERTY(QString clipboardSelection READ clipboardSelection NOTIFY valuesChanged)
    Q_PROPERTY(QString bloomReadout READ bloomReadout NOTIFY valuesChanged)
    // Which screens the idle style applies to: the panels' screens, none of which has a notch.
    Q_PROPERTY(QString screensLine READ screensLine NOTIFY screensLineChanged)

public:
    // The snapping row's second line: its description, the grant button (trust can still be
    // given), or why it cannot work here.
    enum class SnappingLine { Description, Grant, NeedsX11 };
    Q_ENUM(SnappingLine)

    explicit SettingsPanel(QObject *parent = nullptr);
    ~SettingsPanel() override;

    SettingsStore *settings() const { return m_settings; }
    void takeFeatures(FeatureRegistry &features);
    void setSettings(SettingsStore *settings);
    WindowSnapper *snapper() const { return m_snapper; }
    void setSnapper(WindowSnapper *snapper);
    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);

    std::optional<SettingsCategory> category() const { return m_category; }
    int categoryValue() const { return m_category ? int(*m_category) : -1; }
    bool onList() const { return !m_category; }
    QString title() const;
    QVariantList categories() const;
    QStringList chevronRight() const;
    QStringList chevronLeft() const;
    bool launchAtLogin() const { return m_launchAtLogin; }
    SnappingLine snappingLine() const;
    QString clipboardSelection() const;
    QString bloomReadout() const;
    QString screensLine() const;

    // Each time the panel comes on screen: the login item and the snapping trust, read anew.
    Q_INVOKABLE void appear();
    // From the list to a category's page (a row, or the version line for What's New), and back.
    Q_INVOKABLE void open(int category);
    Q_INVOKABLE void back();

    // The rows' writes: each stores into SettingsStore, which announces the change after it.
    Q_INVOKABLE void setLaunchAtLogin(bool enabled);
    Q_INVOKABLE void setWindowSnapping(bool enabled);
    Q_INVOKABLE void grantAccess();
    Q_INVOKABLE void chooseClipboardLimit(const QString &option);
    // Ends the program through the normal quit, so every feature flushes.
    Q_INVOKABLE void quit();

    // Pure rules, for the rows and their tests.
    static QString percentReadout(double value);
    static QString clipboardSelection(int limit);
    static int clipboardLimit(const QString &option);
    static SnappingLine snappingLine(bool snappingOn, bool trusted, bool canBeTrusted);
    static QString screensLine(const QList<ScreenDescription> &screens, bool showOnAllDisplays,
                               std::optional<qsizetype> mainScreen);

Q_SIGNALS:
    void settingsChanged();
    void snapperChanged();
    void vmChanged();
    void categoryChanged();
    void launchAtLoginChanged();
    void snappingLineChanged();
    void valuesChanged();
    void screensLineChanged();

private:
    void setCategory(std::optional<SettingsCategory> category);
    void readLaunchAtLogin();
    void watchScreens();
    void openAskedPage();

    QPointer<SettingsStore> m_settings;
    QPointer<WindowSnapper> m_snapper;
    QPointer<NotchViewModel> m_vm;
    QMetaObject::Connection m_vmConnection;
    std::optional<SettingsCategory> m_category;
    bool m_launchAtLogin = false;
    QMetaObject::Connection m_settingsConnection;
    QMetaObject::Connection m_loginConnection;
    QMetaObject::Connection m_snapperConnection;
};
