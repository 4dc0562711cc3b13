/*
 * Holds the state behind the meetings segment: which content shows, whether the composer is
 * closed, adding or editing, and the form that goes with it. User actions change the composer
 * through setComposer(), which pins or releases the panel and has updateForm() build or drop the
 * form. The form hands its values back to submitted(), which writes them to the MeetingManager and
 * closes the composer. List and access changes from the manager also run updateForm(), so a form
 * whose row has vanished goes away.
 */
#include "MeetingsSegmentState.h"

#include "JsonCoding.h"
#include "MeetingManager.h"
#include "NotchViewModel.h"
#include "design/FrameTicker.h"

MeetingsSegmentState::MeetingsSegmentState(QObject *parent)
    : MeetingsSegmentState(FrameTicker::defaultClock(), QTimeZone::systemTimeZone(), QLocale(), parent)
{}

MeetingsSegmentState::MeetingsSegmentState(const Clock &clock, QTimeZone zone, QLocale locale, QObject *parent)
    : QObject(parent), m_clock(clock), m_zone(std::move(zone)), m_locale(std::move(locale))
{}

// Releases the panel, which a composer still open would otherwise leave pinned.
MeetingsSegmentState::~MeetingsSegmentState()
{
    if (m_vm)
        m_vm->setPinnedOpen(false);
}

void MeetingsSegmentState::setMeetings(MeetingManager *meetings)
{
    if (meetings == m_meetings)
        return;
    // Without this the previous manager would go on driving the form and the content.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_meetings = meetings;
    if (meetings) {
        const auto changed = [this] {
            updateForm();
            Q_EMIT contentChanged();
        };
        // A folder change alters only what the cards say, so it skips updateForm().
        m_connections = {
            connect(meetings, &MeetingManager::upcomingEventsChanged, this, changed),
            connect(meetings, &MeetingManager::calendarAccessChanged, this, changed),
            connect(meetings, &MeetingManager::calendarFolderChanged, this, &MeetingsSegmentState::contentChanged)};
    }
    Q_EMIT meetingsChanged();
    updateForm();
    Q_EMIT contentChanged();
}

void MeetingsSegmentState::setVm(NotchViewModel *vm)
{
    if (vm == m_vm)
        return;
    m_vm = vm;
    Q_EMIT vmChanged();
}

QString MeetingsSegmentState::headerButtonText() const
{
    return m_composer == Composer::Closed ? tr("Add") : tr("Close");
}

// No rows and no manager both give -1, so a count of 0 is never returned.
int MeetingsSegmentState::headerCount() const
{
    const int rows = m_meetings ? int(m_meetings->upcomingEvents().size()) : 0;
    return rows > 0 ? rows : -1;
}

// The order of the checks decides: rows win over everything, and an open composer hides both
// cards. With no rows, access denied and the composer adding, the result is None; closing the
// composer then gives AccessCard.
MeetingsSegmentState::Content MeetingsSegmentState::content() const
{
    if (m_meetings && !m_meetings->upcomingEvents().isEmpty())
        return Content::List;
    if (composing())
        return Content::None;
    if (m_meetings && m_meetings->calendarAccess() == CalendarAccess::denied)
        return Content::AccessCard;
    return Content::Empty;
}

QString MeetingsSegmentState::accessTitle() const
{
    // Calendars are folders of events inside the calendars folder.
    return m_meetings && m_meetings->calendarFolderExists() ? tr("No Calendar in the Folder")
                                                            : tr("No Calendar Folder");
}

// The id counts as well as the mode, so going from editing one row straight to another is a change
// and gets a new form.
void MeetingsSegmentState::setComposer(Composer composer, const QString &editingId)
{
    if (composer == m_composer && editingId == m_editingId)
        return;
    m_composer = composer;
    m_editingId = editingId;
    // Only a change holds or releases the panel, never the first show.
    if (m_vm)
        m_vm->setPinnedOpen(composer != Composer::Closed);
    Q_EMIT composerChanged();
    updateForm();
    Q_EMIT contentChanged();
}

// Closes from editing too, not just from adding.
void MeetingsSegmentState::toggleComposer()
{
    setComposer(m_composer == Composer::Closed ? Composer::Adding : Composer::Closed);
}

void MeetingsSegmentState::edit(const QString &id)
{
    if (!m_meetings)
        return;
    const auto row = m_meetings->upcomingList()->find(id);
    if (row && row->isManual)
        setComposer(Composer::Editing, id);
}

void MeetingsSegmentState::remove(const QString &id)
{
    if (m_meetings)
        m_meetings->deleteManualMeeting(id);
}

void MeetingsSegmentState::join(const QString &link)
{
    if (m_meetings)
        m_meetings->openLink(link);
}

void MeetingsSegmentState::openCalendarFolder()
{
    if (m_meetings)
        m_meetings->openCalendarFolder();
}

// The key names what the form is for: empty for none, "new", or "edit:" and the row's id. The
// manager signals on every merge, so an unchanged key must keep the existing form, or typed input
// would be lost every 15 s.
void MeetingsSegmentState::updateForm()
{
    std::optional<EventInfo> editing;
    QString key;
    if (m_composer == Composer::Editing && m_meetings) {
        editing = m_meetings->upcomingList()->find(m_editingId);
        // A row that vanished shows no form; the composer stays editing until closed.
        if (editing && JsonCoding::decodeUuid(editing->id))
            key = QStringLiteral("edit:") + m_editingId;
        else
            editing.reset();
    } else if (m_composer == Composer::Adding) {
        key = QStringLiteral("new");
    }
    if (key == m_formKey)
        return;
    m_formKey = key;
    if (m_form)
        m_form->deleteLater(); // a submit may still be on its stack
    m_form = key.isEmpty() ? nullptr
                           : new AddMeetingFormState(
                               editing, [this](const auto &s) { submitted(s); }, m_clock, m_zone, m_locale, this);
    Q_EMIT formChanged();
}

void MeetingsSegmentState::submitted(const AddMeetingFormState::Submission &s)
{
    if (!m_meetings)
        return;
    if (m_composer == Composer::Editing) {
        if (const auto uuid = JsonCoding::decodeUuid(m_editingId))
            m_meetings->updateManualMeeting(*uuid, s.title, s.start, s.durationMinutes, s.link);
    } else {
        m_meetings->addManualMeeting(s.title, s.start, s.durationMinutes, s.link);
    }
    // Closing empties the key, so updateForm() retires the form whose callback is still running
    // here.
    setComposer(Composer::Closed);
}

void MeetingsSegmentState::takeFeatures(FeatureRegistry &features)
{
    setMeetings(features.get<MeetingManager>());
}
