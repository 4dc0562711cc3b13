#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The rules of the slim stepper's field: at most two digits, the last two typed, the value
// kept in [lower, upper], the text padded to two digits except while being typed. Digits typed
// into a field just reached (the focus taken, a click on it, a chevron) start it afresh,
// wherever the cursor stood. The view binds `value` from its host and hands every change it
// makes back through `edited`, so the host's own state stays the one value. Main thread only.
class SlimStepperState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int lower READ lower WRITE setLower NOTIFY rangeChanged)
    Q_PROPERTY(int upper READ upper WRITE setUpper NOTIFY rangeChanged)
    // The caller's value; writing it shows it at once in a field not being edited.
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    // The field's text; writing it (typing) normalizes it: in a field just reached, only the
    // characters this edit put in count.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)

public:
    using QObject::QObject;

    int lower() const { return m_lower; }
    void setLower(int lower);
    int upper() const { return m_upper; }
    void setUpper(int upper);
    int value() const { return m_value; }
    void setValue(int value);
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);

    // The view appeared: the text shows the value with two digits.
    Q_INVOKABLE void appear();
    // The user clicked into the field, focused or not: the next digits typed start it afresh.
    Q_INVOKABLE void reach();
    // Keeps the last two numeric characters (any script), so typing into a full field shifts
    // the new digit in; reads them as 0–9 digits, else takes the lower bound; sets the clamped
    // value but leaves the kept digits as typed until the field loses the focus.
    Q_INVOKABLE void normalize(const QString &text);
    // A chevron: one step, stopping at the ends; the field is reached anew.
    Q_INVOKABLE void bump(int delta);

    static QString padded(int value);

Q_SIGNALS:
    void rangeChanged();
    void valueChanged();
    void textChanged();
    void focusedChanged();
    // The stepper changed the value (typing or a chevron); the host writes it back.
    void edited(int value);

private:
    void assign(int value);
    void showText(const QString &text);
    int clamp(int value) const;

    int m_lower = 0;
    int m_upper = 59;
    int m_value = 0;
    QString m_text;
    bool m_focused = false;
    // Reached and not typed into since.
    bool m_fresh = false;
};
