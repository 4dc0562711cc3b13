#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTime>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace HalynTimeField {
// Reads typed text strictly in one of five fixed English forms, tried in order:
// "h:mm a", "h:mma", "H:mm", "h a", "ha" ("9:30 PM", "9:30PM", "21:30", "9 PM", "9PM").
// Spaces and tabs around the text are ignored, case is not. Anything else gives nothing.
std::optional<QTime> parse(const QString &typed);
// The date after committing `typed`: its calendar day with the typed hour and minute (seconds
// zero), or `date` unchanged when the text does not read as a time.
QDateTime commit(const QString &typed, const QDateTime &date);
// `date` moved by `minutes`; the day moves with it across midnight.
QDateTime step(const QDateTime &date, int minutes);
// The locale's short time text.
QString display(const QDateTime &date, const QLocale &locale = QLocale());
}

// State of a time-of-day field: the bound date and the typed text. Typing changes only the
// text; the date changes at a commit (Return, focus loss) or a quarter-hour step. The text
// follows the date while the field is not focused.
class TimeFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
public:
    explicit TimeFieldModel(QObject *parent = nullptr);
    TimeFieldModel(const QLocale &locale, QObject *parent = nullptr);

    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool focused() const { return m_focused; }
    // Losing focus commits.
    void setFocused(bool focused);

    Q_INVOKABLE void commit();
    Q_INVOKABLE void step(int minutes);

Q_SIGNALS:
    void dateChanged();
    void textChanged();
    void focusedChanged();
    // The user changed the date (commit or step); hosts write it back to their own date.
    void edited(const QDateTime &date);

private:
    void edit(const QDateTime &date);

    QLocale m_locale;
    QDateTime m_date;
    QString m_text;
    bool m_focused = false;
};
