/*
 * Turns release notes written into the source into the list that the program and its views read. A
 * file-local record holds each release as raw text; the first call of the namespace accessor
 * translates that text and copies it into finished entries, and later calls return the same list.
 * The QObject class wraps the list in a model when first asked, and its latest flag looks at the
 * head of that list. Two things must hold: the table stays ordered newest first, and translators
 * are installed before the first call, since the text is resolved once.
 */
#include "Changelog.h"

#include <QCoreApplication>

namespace {
// The notes as written; translated when the list is built.
struct Note {
    // Shown as written and never translated. It becomes the key of the model row and the value the
    // latest flag compares, so it must be unique in the table: two releases with one version would
    // share a key, and at the head of the table both would count as latest.
    QString version;
    // Not marked for translation and copied as it stands, so it reads the same in every language.
    // Nothing sorts by it, and it couldn't settle the order anyway: 3.12.1 and 3.12.0 both carry
    // Jul 4, 2026.
    const char *date;
    // The English source text, which also serves as the lookup key of its translation, so
    // rewording it loses the match with an existing translation. The pointer refers to a string
    // literal, which lives as long as the program, so the record needs no copy.
    const char *headline;
    // May be empty: 3.5.7 has a headline and no points. A long point is split over adjacent
    // literals, which the compiler joins with nothing between them, so the space at the end of a
    // piece belongs to the sentence; without it "keeps your" and "order" would run together. The
    // joined text is what the translation is looked up by.
    QList<const char *> points;
};

// Meant for text marked with QT_TRANSLATE_NOOP. The macro does no lookup at run time: it lets Qt's
// lupdate tool collect the literal, and the lookup happens here. Both steps are needed, because
// lupdate can't see the text behind a pointer passed to this function.
QString translated(const char *text)
{
    // The context must be spelled exactly as in the markers of the table, since Qt finds a
    // translation by context and source text together. When nothing matches, translate() returns
    // the source text, so a mismatch shows as English notes and not as an error.
    return QCoreApplication::translate("Changelog", text);
}
}

// Returns a reference to one function-local list, so callers share it and the translation is paid
// for once. A translator installed after the first call changes nothing here, as the strings are
// already resolved. ChangelogList::entries() and its latest flag rely on the list staying the same
// between calls.
const QList<ChangelogEntry> &Changelog::entries()
{
    // The lambda is called on the spot, so building can take several statements while the finished
    // list is still const. C++ runs the initializer of a local static once, even when several
    // threads arrive together. The lambda must not call entries() itself, because re-entering the
    // initialization is undefined.
    static const QList<ChangelogEntry> list = [] {
        // A new release goes at the top. Nothing sorts the table, so its order is the order of the
        // result, and the first record is the one that counts as latest: a release added below
        // 3.13.0 would be listed but not flagged. The braces fill Note's fields by position, so
        // each record gives version, date, headline and points in that order. Headline and points
        // need the translation marker; version and date go without it.
        const QList<Note> notes = {
            {QStringLiteral("3.13.0"),
             "Jul 5, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Your todo list, your order"),
             {QT_TRANSLATE_NOOP("Changelog", "Arrange tasks your way: drag a task over another and the list keeps your "
                                             "order. Right-click for Move to top."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "Copy a task's text in a click: a quiet copy button on every row, or right-click and Copy."),
              QT_TRANSLATE_NOOP("Changelog", "Clear completed now archives tasks to the Trash instead of deleting "
                                             "them, so a mistaken clear is one Restore away.")}},
            {QStringLiteral("3.12.1"),
             "Jul 4, 2026",
             QT_TRANSLATE_NOOP("Changelog", "A quieter notch when your sessions are idle"),
             {QT_TRANSLATE_NOOP("Changelog", "The notch lights up only when a Claude Code session actually needs you: "
                                             "a permission to approve or a question to answer."),
              QT_TRANSLATE_NOOP("Changelog", "A session that just finished its turn and is sitting idle no longer "
                                             "shows a standing prompt, so you can leave as many open as you like.")}},
            {QStringLiteral("3.12.0"),
             "Jul 4, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Answer Claude Code right from the notch"),
             {QT_TRANSLATE_NOOP(
                  "Changelog",
                  "If you use Claude Code, its prompts can now appear on your notch. Turn it on in the AI Coding tab."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "When a session asks permission to run something, Allow and Deny are right there on the notch."),
              QT_TRANSLATE_NOOP("Changelog",
                                "When it asks you to pick between options or check off several, the choices show as "
                                "buttons and Halyn sends your answer straight into the session."),
              QT_TRANSLATE_NOOP("Changelog", "It only steps in when a session actually needs you, and your terminal "
                                             "keeps working exactly as before.")}},
            {QStringLiteral("3.11.0"),
             "Jul 3, 2026",
             QT_TRANSLATE_NOOP("Changelog", "See what's playing next, and everything that's new"),
             {QT_TRANSLATE_NOOP("Changelog",
                                "Now Playing gains a Queue pane: tap QUEUE next to LYRICS to see the songs coming up, "
                                "and click any track to jump straight to it (Apple Music)."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "The current track pulses to the beat, and the list follows along as playback advances."),
              QT_TRANSLATE_NOOP("Changelog",
                                "Spotify keeps its queue private, so Halyn says so honestly instead of guessing."),
              QT_TRANSLATE_NOOP("Changelog", "Settings gains What's New: every release, version by version. The "
                                             "version number in the footer is a shortcut to it.")}},
            {QStringLiteral("3.10.0"),
             "Jul 3, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Task due alerts on the notch, plus polish everywhere"),
             {QT_TRANSLATE_NOOP("Changelog", "Give any task an exact due date with the built-in day and time picker; "
                                             "when the moment arrives the notch lights up with the task and a chime."),
              QT_TRANSLATE_NOOP("Changelog", "Create and delete Reminders lists right from the composer."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "World Clocks get real analog faces that go light in that city's daytime and dark at night."),
              QT_TRANSLATE_NOOP(
                  "Changelog", "The Timer got a cleaner redesign and the meeting form's date picker fits beautifully."),
              QT_TRANSLATE_NOOP("Changelog", "The text cursor no longer sticks, delete and close buttons are easier to "
                                             "hit everywhere, and Notes' category dot is now a real picker.")}},
            {QStringLiteral("3.9.0"),
             "Jul 3, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Friendlier Todo and Notes, easier deletes, built-in date picker"),
             {QT_TRANSLATE_NOOP(
                  "Changelog",
                  "Adding a meeting now uses a clean built-in day and time picker instead of the system popup."),
              QT_TRANSLATE_NOOP("Changelog", "Todo gets list and due-date chips when you add a task, task counts, and "
                                             "an all-clear state that feels like a win."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "Notes welcomes you with a preview of your first cards and shows when each note was edited."),
              QT_TRANSLATE_NOOP("Changelog", "Every delete button is bigger, clearer, and turns red before it acts; "
                                             "bulk clears ask for a second click."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "Bluetooth can now disconnect classic devices, and the color picker really copies the hex.")}},
            {QStringLiteral("3.8.1"),
             "Jul 2, 2026",
             QT_TRANSLATE_NOOP("Changelog", "A Clipboard widget for the Dashboard"),
             {QT_TRANSLATE_NOOP(
                 "Changelog",
                 "The Dashboard gains a Clipboard widget: your three most recent copies, one tap to copy again.")}},
            {QStringLiteral("3.8.0"),
             "Jul 2, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Full-screen notes, a smarter calendar, notch alerts for Claude Code"),
             {QT_TRANSLATE_NOOP("Changelog", "Tap a note to open it full screen in a real editor: Return starts a new "
                                             "line and edits save as you type."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "The Calendar month view flips between months and shows each day's events beside the grid."),
              QT_TRANSLATE_NOOP("Changelog", "The Timer tab leads with Pomodoro and a one-tap Start Focus."),
              QT_TRANSLATE_NOOP(
                  "Changelog", "Claude Code sessions can alert you right on the notch when they need your permission."),
              QT_TRANSLATE_NOOP("Changelog", "More accurate system stats across the board.")}},
            {QStringLiteral("3.7.2"),
             "Jul 1, 2026",
             QT_TRANSLATE_NOOP("Changelog", "A small dashboard fix"),
             {QT_TRANSLATE_NOOP("Changelog", "Adding a widget to your custom dashboard is easier: click anywhere on "
                                             "the Add tile, not just the small plus icon.")}},
            {QStringLiteral("3.7.1"),
             "Jul 1, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Snappier deleting"),
             {QT_TRANSLATE_NOOP("Changelog", "Deleting a reminder is reliable now, with a clear delete button that no "
                                             "longer opens the editor by mistake."),
              QT_TRANSLATE_NOOP("Changelog", "Tidied the remove button on Shelf items.")}},
            {QStringLiteral("3.7.0"),
             "Jul 1, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Build your own dashboard, and a better Pomodoro"),
             {QT_TRANSLATE_NOOP("Changelog", "Custom dashboard: add Tasks and Notes tiles and drag tiles to reorder."),
              QT_TRANSLATE_NOOP("Changelog", "Pomodoro focus targets: set several at once by typing or picking from "
                                             "your reminders, and tick them off as you go."),
              QT_TRANSLATE_NOOP("Changelog", "A cleaner, easier to read task picker in the timer."),
              QT_TRANSLATE_NOOP("Changelog", "Screenshots and screen recording now sit in one dropdown at the top of "
                                             "every view, plus in the Shelf.")}},
            {QStringLiteral("3.6.2"),
             "Jun 29, 2026",
             QT_TRANSLATE_NOOP("Changelog", "A tidier Translation panel"),
             {QT_TRANSLATE_NOOP(
                 "Changelog",
                 "The text you type and the translation sit cleanly inside their boxes, clear of the scrollbar.")}},
            {QStringLiteral("3.6.1"),
             "Jun 28, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Code Hosting shows your pull requests"),
             {QT_TRANSLATE_NOOP("Changelog", "The Code Hosting module now lists your own open pull requests across "
                                             "your repos, with live CI status.")}},
            {QStringLiteral("3.6.0"),
             "Jun 28, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Faster, leaner, more reliable"),
             {QT_TRANSLATE_NOOP("Changelog", "Calendar, Reminders, and audio devices now update live, and the volume "
                                             "slider follows your system volume."),
              QT_TRANSLATE_NOOP("Changelog", "Day Progress reveals a to-do's full text on tap."),
              QT_TRANSLATE_NOOP(
                  "Changelog", "Fixed a notes data-loss case, several sleep/wake resource leaks, and stale album art."),
              QT_TRANSLATE_NOOP("Changelog", "Lighter battery use from event-driven updates instead of polling.")}},
            {QStringLiteral("3.5.12"),
             "Jun 28, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Plan, your way"),
             {QT_TRANSLATE_NOOP("Changelog", "Tap a calendar event you added to edit it."),
              QT_TRANSLATE_NOOP("Changelog",
                                "Create your own to-do lists, and your to-dos now show up in Day Progress."),
              QT_TRANSLATE_NOOP("Changelog", "Notes collapse when you tap away.")}},
            {QStringLiteral("3.5.11"),
             "Jun 28, 2026",
             QT_TRANSLATE_NOOP("Changelog", "See your whole to-do or note"),
             {QT_TRANSLATE_NOOP(
                 "Changelog",
                 "Tap a reminder to reveal its full text, and notes grow to show everything as you edit.")}},
            {QStringLiteral("3.5.10"),
             "Jun 27, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Layout polish"),
             {QT_TRANSLATE_NOOP("Changelog",
                                "The Converter's unit category reads clearly as a nested sub-section of the module.")}},
            {QStringLiteral("3.5.9"),
             "Jun 27, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Layout polish"),
             {QT_TRANSLATE_NOOP("Changelog", "Fixed modules getting clipped at the bottom under the new hub tabs.")}},
            {QStringLiteral("3.5.8"),
             "Jun 27, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Build your own Dashboard, simpler navigation"),
             {QT_TRANSLATE_NOOP("Changelog", "The Dashboard is now yours to build: add, remove, and reorder widgets "
                                             "per profile, with new Battery, World Clocks, and Screen Time tiles."),
              QT_TRANSLATE_NOOP("Changelog", "The module rail is now eight tidy hubs with inner tabs, so nothing "
                                             "scrolls and related features live together.")}},
            {QStringLiteral("3.5.7"), "Jun 27, 2026", QT_TRANSLATE_NOOP("Changelog", "Tidier navigation"), {}},
            {QStringLiteral("3.5.6"),
             "Jun 27, 2026",
             QT_TRANSLATE_NOOP("Changelog", "No more stuck media"),
             {QT_TRANSLATE_NOOP("Changelog", "A paused video from a closed browser tab now reliably auto-hides, and "
                                             "dismissing it with the X keeps it gone until you play something else.")}},
            {QStringLiteral("3.5.5"),
             "Jun 27, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Bluetooth, refined"),
             {QT_TRANSLATE_NOOP("Changelog", "The devices view is now a clean Connected / Other list, charging shows "
                                             "right on the battery with a green bolt, and each device appears once.")}},
            {QStringLiteral("3.5.4"),
             "Jun 27, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Receiver devices too"),
             {QT_TRANSLATE_NOOP("Changelog", "Mice and keyboards connected through a Logitech USB receiver now show up "
                                             "with battery, plus Charging on the cable.")}},
            {QStringLiteral("3.5.3"),
             "Jun 27, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Every device, plus charging"),
             {QT_TRANSLATE_NOOP("Changelog", "Bluetooth now lists LE devices too (AirPods, MX mice and keyboards, "
                                             "Magic accessories), each with battery and connection state."),
              QT_TRANSLATE_NOOP("Changelog", "A charging device shows Charging with its level instead of nothing.")}},
            {QStringLiteral("3.5.2"),
             "Jun 25, 2026",
             QT_TRANSLATE_NOOP("Changelog", "World Clocks and Settings"),
             {QT_TRANSLATE_NOOP("Changelog",
                                "World Clocks lets you search every time zone: type any city or region and add it."),
              QT_TRANSLATE_NOOP("Changelog",
                                "The Settings key fields get a clear Save button and a Saved confirmation.")}},
            {QStringLiteral("3.5.1"),
             "Jun 25, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Bug fixes and polish"),
             {QT_TRANSLATE_NOOP(
                 "Changelog",
                 "A reliability pass across every module: correct battery on Intel Macs, Dark Mode and Quick Toggles "
                 "stay in sync, local Ollama works, Launcher launches on Enter, and many smaller fixes.")}},
            {QStringLiteral("3.5.0"),
             "Jun 25, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Translation, reborn"),
             {QT_TRANSLATE_NOOP("Changelog",
                                "Translation now works like Google Translate: ~115 searchable languages, auto-detect, "
                                "swap directions, and live translation as you type or paste.")}},
            {QStringLiteral("3.4.2"),
             "Jun 25, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Cleaner Converter and clearer navigation"),
             {QT_TRANSLATE_NOOP("Changelog", "The Converter's unit pickers open a clean built-in picker, and the "
                                             "module rail groups into distinct category blocks.")}},
            {QStringLiteral("3.4.1"),
             "Jun 25, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Converter defaults"),
             {QT_TRANSLATE_NOOP("Changelog", "The Converter opens on the conversions you actually want (km to miles, "
                                             "kg to pounds, C to F), with clearer unit dropdowns.")}},
            {QStringLiteral("3.4.0"),
             "Jun 25, 2026",
             QT_TRANSLATE_NOOP("Changelog", "The right-side rail, Converter, and a full polish pass"),
             {QT_TRANSLATE_NOOP(
                  "Changelog",
                  "The module dock moved to a vertical rail on the right that scrolls with your mouse wheel."),
              QT_TRANSLATE_NOOP("Changelog", "The Calculator is now a focused unit Converter: pick a category, type a "
                                             "number, choose what to convert."),
              QT_TRANSLATE_NOOP(
                  "Changelog",
                  "Quick Toggles got calmer, more compact tiles, plus a design pass across every module.")}},
            {QStringLiteral("3.3.0"),
             "Jun 25, 2026",
             QT_TRANSLATE_NOOP("Changelog", "Six new modules"),
             {QT_TRANSLATE_NOOP("Changelog",
                                "Color Picker with a native eyedropper, Calculator with unit conversion, World Clocks, "
                                "an Audio device switcher, Battery Health, and Quick Toggles."),
              QT_TRANSLATE_NOOP("Changelog", "The module dock scrolls when it fills up.")}},
        };
        // A second list is needed because the table holds untranslated pointers while callers get
        // QString values. The table itself is gone once the lambda returns.
        QList<ChangelogEntry> built;
        // One entry comes out per note, none skipped or merged, so the final size is known
        // beforehand.
        built.reserve(notes.size());
        for (const Note &note : notes) {
            // The values fill ChangelogEntry by position. Its first three fields are all strings,
            // so reordering them would still compile and mix the texts up. The top note gives
            // "3.13.0", "Jul 5, 2026" and the translated headline, with points still empty.
            ChangelogEntry entry{note.version, QString::fromUtf8(note.date), translated(note.headline), {}};
            // Each point is translated on its own, so one without a translation stays in English
            // beside translated neighbours. The order is kept: 3.13.0 yields three points,
            // dragging tasks first and clearing completed ones last. For 3.5.7 the body never runs
            // and points stays empty.
            for (const char *point : note.points)
                entry.points.append(translated(point));
            // Appended even without points, so that a release such as 3.5.7 keeps its place in the
            // history.
            built.append(entry);
        }
        return built;
    }();
    return list;
}

// Builds no model yet, so creating the object costs no translation; that waits for the first
// entries() call.
ChangelogList::ChangelogList(QObject *parent) : QObject(parent) {}

ChangelogList::~ChangelogList() = default;

// Builds the model on the first call and hands out the same pointer afterwards. The property is
// declared CONSTANT, so QML expects no change signal, and swapping the model later would leave
// bindings on the old one. The first call here also triggers the translation, unless other code
// has asked for the list before.
KeyedListModel *ChangelogList::entries()
{
    if (!m_model) {
        // The first function gives the key of a row, the version, just as ChangelogEntry::id()
        // does. Each named function after it computes one value from an entry, wrapped as QVariant
        // so that strings, a string list and a bool fit one signature. The views use these names
        // as plain text, so renaming one here breaks them without a compile error in this code.
        // Four of them copy a field; isLatest is derived.
        m_model =
            new KeyedList<ChangelogEntry>([](const ChangelogEntry &e) { return e.version; },
                                          {{"version", [](const ChangelogEntry &e) { return QVariant(e.version); }},
                                           {"date", [](const ChangelogEntry &e) { return QVariant(e.date); }},
                                           {"headline", [](const ChangelogEntry &e) { return QVariant(e.headline); }},
                                           {"points", [](const ChangelogEntry &e) { return QVariant(e.points); }},
                                           {"isLatest",
                                            [](const ChangelogEntry &e) {
                                                // Compares with the head of the shared list instead
                                                // of a stored flag, so adding a release at the top
                                                // of the table moves the mark by itself. With 3.13.0
                                                // at the head, "3.13.0" gives true and "3.12.1"
                                                // gives false; this is text equality, not a version
                                                // comparison. constFirst() needs a non-empty list,
                                                // which holds because the rows come from that same
                                                // list. The Changelog:: prefix is required, as a
                                                // bare entries() would mean the member function.
                                                return QVariant(e.version == Changelog::entries().constFirst().version);
                                            }}},
                                          this);
        // The argument is evaluated first, so the static list is complete before the model sees an
        // entry, and isLatest can call Changelog::entries() again without re-entering its
        // initialization.
        m_model->setItems(Changelog::entries());
    }
    return m_model;
}
