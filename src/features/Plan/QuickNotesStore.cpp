/*
 * Holds the notes in memory, the latest added first, and mirrors them to a JSON file through a
 * StoreDocument. Each edit loads first, alters m_notes and ends in changed(), which tells both the
 * document and the views. The document gets its bytes from encode and hands those it reads to
 * decode, which accepts a whole file or nothing.
 */
#include "QuickNotesStore.h"

#include "AppPaths.h"
#include "Clock.h"
#include "JsonCoding.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {
const QString general = QStringLiteral("General");
}

// The document's callback reads m_notes, so m_document must stay declared after it: members are
// destroyed in reverse order, and the list then outlives the callback.
QuickNotesStore::QuickNotesStore(Scheduler &scheduler, const Clock &clock, QString path, UrlOpener *opener,
                                 QObject *parent)
    : QObject(parent),
      m_clock(clock),
      m_opener(opener),
      m_document(
          std::move(path), scheduler, clock, [this] { return encode(m_notes); },
          StoreDocument::Options::delayed(saveDelay))
{}

QuickNotesStore::~QuickNotesStore() = default;

QString QuickNotesStore::standardPath()
{
    return AppPaths::support() + QLatin1String("/notes.json");
}

void QuickNotesStore::start()
{
    load();
}

void QuickNotesStore::load()
{
    m_document.load([this](const QByteArray &bytes) {
        const auto decoded = decode(bytes);
        // Bytes that do not decode leave m_notes as it was, and no signal goes out.
        if (!decoded)
            return false;
        m_notes = *decoded;
        Q_EMIT notesChanged();
        return true;
    });
}

void QuickNotesStore::flush()
{
    m_document.flush();
}

QStringList QuickNotesStore::categories() const
{
    // Seeding the set keeps "General" in the result even when no note uses it.
    QSet<QString> seen{general};
    for (const Note &note : m_notes)
        seen.insert(note.category);
    QStringList result(seen.begin(), seen.end());
    // QString's operator< compares UTF-16 code units, which orders like code points for
    // everything but surrogate pairs against the upper BMP; compare code points to be exact.
    std::sort(result.begin(), result.end(), [](const QString &a, const QString &b) {
        // U+1F600 is stored as D83D DE00, so by code units it would sort before U+FF5E; by code
        // points it comes after.
        const auto ua = a.toUcs4();
        const auto ub = b.toUcs4();
        return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
    });
    return result;
}

QUuid QuickNotesStore::add(const QString &text, const QString &category)
{
    // An edit may come before start(): without this the note would join an empty list that a later
    // load replaces. It relies on the file being loaded once, as a reread would discard edits not
    // yet written.
    load();
    const Note note{QUuid::createUuid(), text, category, m_clock.now()};
    m_notes.prepend(note);
    changed();
    return note.id;
}

void QuickNotesStore::update(const QUuid &id, const QString &text)
{
    load();
    auto found = std::find_if(m_notes.begin(), m_notes.end(), [&id](const Note &n) { return n.id == id; });
    if (found == m_notes.end())
        return;
    // The note keeps its place in the list; only its text and time change.
    found->text = text;
    found->updatedAt = m_clock.now();
    changed();
}

void QuickNotesStore::setCategory(const QUuid &id, const QString &category)
{
    load();
    auto found = std::find_if(m_notes.begin(), m_notes.end(), [&id](const Note &n) { return n.id == id; });
    if (found == m_notes.end())
        return;
    found->category = category;
    found->updatedAt = m_clock.now();
    changed();
}

void QuickNotesStore::remove(const QUuid &id)
{
    load();
    m_notes.removeIf([&id](const Note &n) { return n.id == id; });
    changed();
}

void QuickNotesStore::deleteCategory(const QString &category)
{
    load();
    // The category's notes go with it, they are not refiled under "General". The match is exact,
    // case included.
    m_notes.removeIf([&category](const Note &n) { return n.category == category; });
    changed();
}

void QuickNotesStore::changed()
{
    // Marked before the signal, so listeners run with the edit already recorded as unsaved.
    m_document.markDirty();
    Q_EMIT notesChanged();
    m_document.changed();
}

QByteArray QuickNotesStore::encode(const QList<Note> &notes)
{
    QJsonArray array;
    for (const Note &note : notes) {
        array.append(QJsonObject{{QStringLiteral("id"), JsonCoding::encode(note.id)},
                                 {QStringLiteral("text"), note.text},
                                 {QStringLiteral("category"), note.category},
                                 {QStringLiteral("updatedAt"), JsonCoding::encode(note.updatedAt)}});
    }
    return JsonCoding::toBytes(array);
}

std::optional<QList<QuickNotesStore::Note>> QuickNotesStore::decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Note> notes;
    for (const QJsonValue &value : document.array()) {
        // One bad entry rejects the whole array: a shortened list would lose the skipped notes for
        // good at the next save.
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const auto id = JsonCoding::decodeUuid(object.value(QLatin1String("id")));
        const auto text = JsonCoding::decodeString(object.value(QLatin1String("text")));
        const auto updatedAt = JsonCoding::decodeDate(object.value(QLatin1String("updatedAt")));
        if (!id || !text || !updatedAt)
            return std::nullopt;
        const auto category = JsonCoding::decodeString(object.value(QLatin1String("category")));
        notes.append({*id, *text, category.value_or(general), *updatedAt});
    }
    return notes;
}
