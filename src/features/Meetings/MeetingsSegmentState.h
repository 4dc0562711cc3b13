#pragma once

#include "AddMeetingFormState.h"
#include "MeetingManager.h"
#include "NotchViewModel.h"
#include "TakesFeatures.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

class Clock;

// The upcoming-meetings segment's view state: what the composing area shows (nothing, the
// blank form or the form of the manual meeting being edited), the header, the content, and
// the panel held open while composing. The view makes one per visit
// (QML: `MeetingsSegmentState { vm: … }`, the meetings from its engine). Main thread only.
class MeetingsSegmentState : public QObject, public TakesFeatures<MeetingsSegmentState> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MeetingManager *meetings READ meetings NOTIFY meetingsChanged)
    Q_PROPERTY(NotchViewModel *vm READ vm WRITE setVm NOTIFY vmChanged)
    Q_PROPERTY(int composer READ composerInt NOTIFY composerChanged)
    Q_PROPERTY(QString editingId READ editingId NOTIFY composerChanged)
    // The form shown, or null; a new one for each form opened (fresh state).
    Q_PROPERTY(AddMeetingFormState *form READ form NOTIFY formChanged)
    Q_PROPERTY(QString headerButtonText READ headerButtonText NOTIFY composerChanged)
    Q_PROPERTY(bool composing READ composing NOTIFY composerChanged)
    // The header's count: the number of rows, -1 (none) when there are none.
    Q_PROPERTY(int headerCount READ headerCount NOTIFY contentChanged)
    Q_PROPERTY(int content READ contentInt NOTIFY contentChanged)
    // The calendar card's title: whether the calendars folder is missing or holds no calendar.
    Q_PROPERTY(QString accessTitle READ accessTitle NOTIFY contentChanged)

public:
    enum class Composer { Closed, Adding, Editing };
    Q_ENUM(Composer)
    // None: the form is open with no rows to show beside it, so it has the segment to itself
    // (the empty state or the folder card would be drawn under it; a manual meeting needs no
    // calendar folder).
    enum class Content { List, AccessCard, Empty, None };
    Q_ENUM(Content)

    // QML's: the default time source (FrameTicker's), the system zone and locale.
    explicit MeetingsSegmentState(QObject *parent = nullptr);
    MeetingsSegmentState(const Clock &clock, QTimeZone zone, QLocale locale = QLocale(), QObject *parent = nullptr);
    // The segment went: the panel is released.
    ~MeetingsSegmentState() override;

    MeetingManager *meetings() const { return m_meetings; }
    void takeFeatures(FeatureRegistry &features);
    void setMeetings(MeetingManager *meetings);
    NotchViewModel *vm() const { return m_vm; }
    void setVm(NotchViewModel *vm);

    Composer composer() const { return m_composer; }
    int composerInt() const { return int(m_composer); }
    QString editingId() const { return m_editingId; }
    AddMeetingFormState *form() const { return m_form; }
    QString headerButtonText() const;
    bool composing() const { return m_composer != Composer::Closed; }
    int headerCount() const;
    Content content() const;
    int contentInt() const { return int(content()); }
    QString accessTitle() const;

    // The header button: closed → adding, otherwise closed.
    Q_INVOKABLE void toggleComposer();
    // A click on a row: a manual row opens its edit form; other rows do nothing.
    Q_INVOKABLE void edit(const QString &id);
    Q_INVOKABLE void remove(const QString &id);
    // A row's Join: http and https links only.
    Q_INVOKABLE void join(const QString &link);
    Q_INVOKABLE void openCalendarFolder();

Q_SIGNALS:
    void meetingsChanged();
    void vmChanged();
    void composerChanged();
    void formChanged();
    void contentChanged();

private:
    void setComposer(Composer composer, const QString &editingId = {});
    void updateForm();
    void submitted(const AddMeetingFormState::Submission &submission);

    const Clock &m_clock;
    QTimeZone m_zone;
    QLocale m_locale;
    QPointer<MeetingManager> m_meetings;
    QPointer<NotchViewModel> m_vm;
    Composer m_composer = Composer::Closed;
    QString m_editingId;
    QString m_formKey;
    QPointer<AddMeetingFormState> m_form;
    QList<QMetaObject::Connection> m_connections;
};
