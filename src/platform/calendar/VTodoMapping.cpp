#include "VTodoMapping.h"

#include "ICalTime.h"

#include <memory>

namespace {
struct ComponentDeleter {
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

Component parse(const QByteArray &bytes)
{
    if (!ICalTime::nestingWithin(bytes, ICalTime::nestingLimit))
        return nullptr;
    // libical reads a C string: a NUL inside the file ends it early, which only loses text.
    const QByteArray text = bytes + '\0';
    return Component(icalparser_parse_string(text.constData()));
}

icalcomponent *firstTodo(icalcomponent *root)
{
    if (!root)
        return nullptr;
    if (icalcomponent_isa(root) == ICAL_VTODO_COMPONENT)
        return root;
    return icalcomponent_get_first_component(root, ICAL_VTODO_COMPONENT);
}

struct PropertyDeleter {
    void operator()(icalproperty *p) const { icalproperty_free(p); }
};
using Property = std::unique_ptr<icalproperty, PropertyDeleter>;

// A carriage return that ends no line: libical keeps it inside a value and writes it back raw,
// where it ends the line, so a rewrite would change what the file says.
bool hasBareCarriageReturn(const QByteArray &bytes)
{
    for (qsizetype i = bytes.indexOf('\r'); i >= 0; i = bytes.indexOf('\r', i + 1)) {
        if (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n')
            return true;
    }
    return false;
}

// Lines of at most 75 octets, continued after CRLF and a space, cut only between characters.
QByteArray folded(const QByteArray &unfolded)
{
    constexpr qsizetype limit = 75;
    QByteArray out;
    out.reserve(unfolded.size() + unfolded.size() / 64 * 3);
    for (const QByteArray &line : unfolded.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
        qsizetype start = 0;
        qsizetype room = limit;
        while (content.size() - start > room) {
            qsizetype cut = start + room;
            while (cut > start + 1 && (uchar(content.at(cut)) & 0xC0) == 0x80)
                --cut; // never inside a UTF-8 sequence
            out += content.mid(start, cut - start);
            out += "\r\n ";
            start = cut;
            room = limit - 1;
        }
        out += content.mid(start);
        out += "\r\n";
    }
    return out;
}

// What a task was before this program ticked it, kept in the file so an untick gives it back also
// after a restart or a sync: the tick's own COMPLETED time as the value (a completion made again
// elsewhere has another one), the STATUS, PERCENT-COMPLETE and COMPLETED it replaced as
// parameters. Other clients keep an X- property they do not know and ignore it.
constexpr const char *beforeTickName = "X-HALYN-BEFORE-TICK";
constexpr const char *statusParameter = "X-STATUS";
constexpr const char *percentParameter = "X-PERCENT-COMPLETE";
constexpr const char *completedParameter = "X-COMPLETED";

icalproperty *beforeTick(icalcomponent *todo)
{
    for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY)) {
        const char *name = icalproperty_get_x_name(p);
        if (name && qstricmp(name, beforeTickName) == 0)
            return p;
    }
    return nullptr;
}

QByteArray parameter(icalproperty *property, const char *name)
{
    for (icalparameter *p = icalproperty_get_first_parameter(property, ICAL_X_PARAMETER); p;
         p = icalproperty_get_next_parameter(property, ICAL_X_PARAMETER)) {
        const char *xname = icalparameter_get_xname(p);
        if (xname && qstricmp(xname, name) == 0)
            return QByteArray(icalparameter_get_xvalue(p));
    }
    return {};
}

void addParameter(icalproperty *property, const char *name, const QByteArray &value)
{
    icalparameter *p = icalparameter_new_x(value.constData());
    icalparameter_set_xname(p, name);
    icalproperty_add_parameter(property, p);
}

// A status that is no completion, the only kind a tick replaces and an untick gives back.
bool isOpenStatus(icalproperty_status status)
{
    return status == ICAL_STATUS_NEEDSACTION || status == ICAL_STATUS_INPROCESS;
}

std::optional<icaltimetype> usable(const icaltimetype &time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time) || time.is_date)
        return std::nullopt;
    return time;
}

std::optional<icaltimetype> timeFrom(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    return usable(icaltime_from_string(text));
}

std::optional<icaltimetype> completedTime(icalcomponent *todo)
{
    icalproperty *p = icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY);
    return p ? usable(icalproperty_get_completed(p)) : std::nullopt;
}

icalproperty *recordBeforeTick(icalcomponent *todo, const icaltimetype &tick)
{
    icalproperty *record = icalproperty_new_x(icaltime_as_ical_string(tick));
    icalproperty_set_x_name(record, beforeTickName);
    if (icalproperty *status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY)) {
        if (isOpenStatus(icalproperty_get_status(status)))
            addParameter(record, statusParameter, icalproperty_status_to_string(icalproperty_get_status(status)));
    }
    if (icalproperty *percent = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY))
        addParameter(record, percentParameter, QByteArray::number(icalproperty_get_percentcomplete(percent)));
    if (const auto completed = completedTime(todo))
        addParameter(record, completedParameter, icaltime_as_ical_string(*completed));
    return record;
}

// What an untick gives back, when the completion is still this program's tick: the STATUS, and
// the PERCENT-COMPLETE and COMPLETED the record kept; nothing otherwise.
std::optional<std::vector<Property>> restoredBeforeTick(icalcomponent *todo)
{
    icalproperty *record = beforeTick(todo);
    icalproperty *status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    const std::optional<icaltimetype> completed = completedTime(todo);
    if (!record || !status || icalproperty_get_status(status) != ICAL_STATUS_COMPLETED || !completed)
        return std::nullopt;
    const char *value = icalproperty_get_x(record);
    const std::optional<icaltimetype> tick = timeFrom(value);
    if (!tick || icaltime_compare(*tick, *completed) != 0)
        return std::nullopt;

    std::vector<Property> restored;
    const QByteArray before = parameter(record, statusParameter);
    const icalproperty_status beforeStatus =
        before.isEmpty() ? ICAL_STATUS_NONE : icalproperty_string_to_status(before.constData());
    restored.emplace_back(icalproperty_new_status(isOpenStatus(beforeStatus) ? beforeStatus : ICAL_STATUS_NEEDSACTION));
    bool numeric = false;
    const int percent = parameter(record, percentParameter).toInt(&numeric);
    if (numeric && percent >= 0 && percent <= 100)
        restored.emplace_back(icalproperty_new_percentcomplete(percent));
    if (const auto completedBefore = timeFrom(parameter(record, completedParameter).constData()))
        restored.emplace_back(icalproperty_new_completed(*completedBefore));
    return restored;
}

// What a change of completion writes anew, so the file's own lines of these go: the completion's
// three, the two stamps and the record of what a tick replaced (repeated ones too).
bool rewritten(icalproperty *p)
{
    switch (icalproperty_isa(p)) {
    case ICAL_STATUS_PROPERTY:
    case ICAL_COMPLETED_PROPERTY:
    case ICAL_PERCENTCOMPLETE_PROPERTY:
    case ICAL_DTSTAMP_PROPERTY:
    case ICAL_LASTMODIFIED_PROPERTY:
        return true;
    case ICAL_X_PROPERTY: {
        const char *name = icalproperty_get_x_name(p);
        return name && qstricmp(name, beforeTickName) == 0;
    }
    default:
        return false;
    }
}

void appendText(QByteArray &out, char *text)
{
    if (!text)
        return;
    out += text;
    icalmemory_free_buffer(text);
}

// "BEGIN:VTODO" and its kin.
void appendEdge(QByteArray &out, const char *edge, icalcomponent *c)
{
    out += edge;
    out += icalcomponent_kind_to_string(icalcomponent_isa(c));
    out += "\r\n";
}

// libical's own text of the calendar, but for its to-do: the lines rewritten() picks left out,
// `added` after the rest. Written out rather than changed in the tree, where libical removes a
// property by a walk along the whole list: a file with many such lines took time quadratic in
// their number (seconds, on the main thread, for a file of 30,000).
QByteArray unfoldedWith(icalcomponent *root, icalcomponent *todo, const std::vector<Property> &added)
{
    QByteArray out;
    appendEdge(out, "BEGIN:", root);
    for (icalproperty *p = icalcomponent_get_first_property(root, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_ANY_PROPERTY))
        appendText(out, icalproperty_as_ical_string_r(p));
    for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        if (c != todo) {
            appendText(out, icalcomponent_as_ical_string_r(c));
            continue;
        }
        appendEdge(out, "BEGIN:", todo);
        for (icalproperty *p = icalcomponent_get_first_property(todo, ICAL_ANY_PROPERTY); p;
             p = icalcomponent_get_next_property(todo, ICAL_ANY_PROPERTY)) {
            if (!rewritten(p))
                appendText(out, icalproperty_as_ical_string_r(p));
        }
        for (const Property &p : added)
            appendText(out, icalproperty_as_ical_string_r(p.get()));
        for (icalcomponent *inner = icalcomponent_get_first_component(todo, ICAL_ANY_COMPONENT); inner;
             inner = icalcomponent_get_next_component(todo, ICAL_ANY_COMPONENT))
            appendText(out, icalcomponent_as_ical_string_r(inner));
        appendEdge(out, "END:", todo);
    }
    appendEdge(out, "END:", root);
    return out;
}

// libical folds long lines itself, but can put a fold inside a line's own CRLF (leaving a
// carriage return that ends no line, so the file reads back otherwise) and in the middle of a
// UTF-8 sequence. Its folds are undone and the lines folded again. A line never starts with a
// blank, and the values hold no raw line breaks (they are escaped), so "\r\n " is always a fold.
QByteArray refolded(QByteArray bytes)
{
    return folded(bytes.replace("\r\n ", ""));
}

QByteArray serialize(icalcomponent *root)
{
    QByteArray bytes;
    appendText(bytes, icalcomponent_as_ical_string_r(root));
    return refolded(std::move(bytes));
}
}

namespace VTodoMapping {

Reading read(const QByteArray &bytes, const QDateTime &fileModified)
{
    Reading reading;
    auto lock = ICalTime::lockLibrary();
    if (!lock.owns_lock())
        return reading;
    Component root = parse(bytes);
    icalcomponent *todo = firstTodo(root.get());
    if (!todo)
        return reading;
    reading.verdict = icalcomponent_count_errors(root.get()) > 0
                              || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT
                              || hasBareCarriageReturn(bytes)
                          ? Verdict::ReadOnly
                          : Verdict::Usable;

    if (const char *uid = icalcomponent_get_uid(todo))
        reading.uid = QString::fromUtf8(uid);
    ReminderItem &item = reading.item;
    if (icalproperty *summary = icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY)) {
        if (const char *text = icalproperty_get_summary(summary))
            item.title = QString::fromUtf8(text);
    }
    item.due = ICalTime::propertyTime(icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY), todo);

    if (icalproperty *status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY)) {
        const icalproperty_status value = icalproperty_get_status(status);
        item.completed = value == ICAL_STATUS_COMPLETED || value == ICAL_STATUS_CANCELLED;
    }
    if (item.completed) {
        item.completedAt =
            ICalTime::propertyTime(icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY), todo);
        if (!item.completedAt)
            item.completedAt =
                ICalTime::propertyTime(icalcomponent_get_first_property(todo, ICAL_LASTMODIFIED_PROPERTY), todo);
        if (!item.completedAt && fileModified.isValid())
            item.completedAt = fileModified;
    }
    std::optional<QDateTime> created =
        ICalTime::propertyTime(icalcomponent_get_first_property(todo, ICAL_CREATED_PROPERTY), todo);
    if (!created)
        created = ICalTime::propertyTime(icalcomponent_get_first_property(todo, ICAL_DTSTAMP_PROPERTY), todo);
    reading.created = created.value_or(fileModified);
    return reading;
}

std::optional<QByteArray> withCompletion(const QByteArray &bytes, bool completed, const QDateTime &now)
{
    auto lock = ICalTime::lockLibrary();
    if (!lock.owns_lock())
        return std::nullopt;
    Component root = parse(bytes);
    icalcomponent *todo = firstTodo(root.get());
    if (!todo || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT || icalcomponent_count_errors(root.get()) > 0
        || hasBareCarriageReturn(bytes))
        return std::nullopt;
    const icaltimetype stamp = ICalTime::utc(now);
    // What replaces the lines rewritten() leaves out, in the order the file lists them.
    std::vector<Property> added;
    if (completed) {
        // A task completed already (elsewhere, since the click) has nothing of its own to give back.
        icalproperty *status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
        const bool open = !status
                          || (icalproperty_get_status(status) != ICAL_STATUS_COMPLETED
                              && icalproperty_get_status(status) != ICAL_STATUS_CANCELLED);
        if (open)
            added.emplace_back(recordBeforeTick(todo, stamp));
        added.emplace_back(icalproperty_new_status(ICAL_STATUS_COMPLETED));
        added.emplace_back(icalproperty_new_completed(stamp));
        added.emplace_back(icalproperty_new_percentcomplete(100));
    } else if (auto restored = restoredBeforeTick(todo)) {
        added = std::move(*restored);
    } else {
        added.emplace_back(icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    }
    added.emplace_back(icalproperty_new_dtstamp(stamp));
    added.emplace_back(icalproperty_new_lastmodified(stamp));
    QByteArray out = refolded(unfoldedWith(root.get(), todo, added));
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

QString storableTitle(const QString &title)
{
    // A carriage return would go out raw and end the line early; line feeds are escaped. Other
    // control characters are not text libical keeps.
    QString out;
    out.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < title.size() && title.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t' || c.unicode() >= 0x20) {
            if (c.unicode() != 0x7f)
                out += c;
        }
    }
    // libical drops blanks at either end of a value when it reads one, so they never come back.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype first = 0;
    qsizetype end = out.size();
    while (first < end && blank(out.at(first)))
        ++first;
    while (end > first && blank(out.at(end - 1)))
        --end;
    return out.mid(first, end - first);
}

QString loggedTitle(const QString &title)
{
    constexpr qsizetype limit = 60;
    QString line = storableTitle(title);
    for (QChar &c : line) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = u' ';
    }
    if (line.size() <= limit)
        return line;
    qsizetype cut = limit - 1;
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.left(cut) + QChar(0x2026);
}

QByteArray newTodo(const QString &uid, const QString &title, const std::optional<QDateTime> &due, const QDateTime &now)
{
    auto lock = ICalTime::lockLibrary();
    if (!lock.owns_lock())
        return {};
    Component root(icalcomponent_new_vcalendar());
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Halyn//Reminders//EN"));
    icalcomponent *todo = icalcomponent_new_vtodo();
    const icaltimetype stamp = ICalTime::utc(now);
    icalcomponent_add_property(todo, icalproperty_new_uid(uid.toUtf8().constData()));
    icalcomponent_add_property(todo, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(todo, icalproperty_new_created(stamp));
    icalcomponent_add_property(todo, icalproperty_new_lastmodified(stamp));
    // An empty SUMMARY line is an error to libical, which would make our own file read-only.
    const QString summary = storableTitle(title);
    if (!summary.isEmpty())
        icalcomponent_add_property(todo, icalproperty_new_summary(summary.toUtf8().constData()));
    icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
    if (due)
        icalcomponent_add_property(todo, icalproperty_new_due(ICalTime::floatingMinute(*due)));
    icalcomponent_add_component(root.get(), todo);
    return serialize(root.get());
}

}
