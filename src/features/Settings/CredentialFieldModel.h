#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One labelled entry of the Integrations page: what it holds, what it last committed and what
// its trailing slot shows. Return, "Save" and leaving the field commit; typing never does.
// A plain field opens on the stored text. A secure one never shows its secret: it opens empty,
// says "Saved" while one is stored and offers to remove it; Return in it untouched commits
// nothing. A commit reports whether it stored; one that did not leaves the field dirty.
class CredentialFieldModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the integration settings")
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(bool secure READ secure CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(Trailing trailing READ trailing NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    // Why the last commit stored nothing, said beside the field; "" otherwise.
    Q_PROPERTY(QString failure READ failure NOTIFY changed)

public:
    enum class Trailing { Nothing, Save, Saved, SavedRemovable };
    Q_ENUM(Trailing)

    // Stores `text`, then calls `done` with whether it did (at once, or later on the main thread).
    using Commit = std::function<void(const QString &text, std::function<void(bool stored)> done)>;

    // Mask dots shown in a secure field that holds a stored secret.
    static QString maskPlaceholder() { return QStringLiteral("••••••••••••"); }

    // Plain: `initial` is the stored text. Secure: `initial` only says whether one is stored.
    CredentialFieldModel(QString label, QString placeholder, bool secure, const QString &initial, Commit commit,
                         QObject *parent = nullptr);

    QString label() const { return m_label; }
    QString placeholder() const;
    bool secure() const { return m_secure; }
    QString text() const { return m_text; }
    QString saved() const { return m_saved; }
    bool dirty() const;
    Trailing trailing() const;
    bool enabled() const { return m_enabled; }
    bool isCommitting() const { return m_committing; }
    QString failure() const { return m_failure; }
    // The owner's words for a commit that stored nothing; a new commit clears them.
    void setFailure(const QString &failure);

    // A secure field whose secret was learnt meanwhile (the keyring answers late), unless typed in.
    void setStored(bool stored);
    void setEnabled(bool enabled);
    // Said in place of the placeholder while the field cannot tell what is stored (a locked or
    // absent keyring); "Saved" does not show meanwhile. Empty: none.
    void setNotice(const QString &notice);

    // The entry's text as typed.
    Q_INVOKABLE void edit(const QString &text);
    Q_INVOKABLE void submit();
    // The "Save" button; the view drops the focus after it.
    Q_INVOKABLE void save();
    Q_INVOKABLE void focusLost();
    // The secure field's ×: removes the stored secret.
    Q_INVOKABLE void remove();

Q_SIGNALS:
    void changed();

private:
    void commit(const QString &text);

    QString m_label;
    QString m_placeholder;
    bool m_secure;
    Commit m_commit;
    QString m_text;
    // Plain: the last committed text. Secure: unused (the secret is never kept here).
    QString m_saved;
    bool m_stored = false;
    bool m_enabled = true;
    QString m_notice;
    QString m_failure;
    bool m_committing = false;
    // The text the commit under way stores; a second commit of it waits for that one's answer.
    QString m_committingText;
};
