/*
 * Holds the state of one settings entry and decides when its text is handed to the commit
 * callback. Edits change only the typed text; submit, save, focusLost and remove all go through
 * commit, whose answer may come at once or later. The answer updates what counts as stored, and
 * from that the dirty state, placeholder and trailing slot are worked out on demand.
 */
#include "CredentialFieldModel.h"

#include <QPointer>

CredentialFieldModel::CredentialFieldModel(QString label, QString placeholder, bool secure, const QString &initial,
                                           Commit commit, QObject *parent)
    : QObject(parent),
      m_label(std::move(label)),
      m_placeholder(std::move(placeholder)),
      m_secure(secure),
      m_commit(std::move(commit))
{
    if (m_secure) {
        // Only the presence of a secret is kept; its text is dropped here.
        m_stored = !initial.isEmpty();
    } else {
        m_text = initial;
        m_saved = initial;
    }
}

QString CredentialFieldModel::placeholder() const
{
    if (!m_notice.isEmpty())
        return m_notice;
    return m_secure && m_stored ? maskPlaceholder() : m_placeholder;
}

bool CredentialFieldModel::dirty() const
{
    // A secure field compares with nothing it could show: whatever is typed is new.
    return m_secure ? !m_text.isEmpty() : m_text != m_saved;
}

CredentialFieldModel::Trailing CredentialFieldModel::trailing() const
{
    // Unsaved text comes first, so "Save" shows even under a notice.
    if (dirty())
        return Trailing::Save;
    if (!m_notice.isEmpty())
        return Trailing::Nothing;
    if (m_secure)
        return m_stored ? Trailing::SavedRemovable : Trailing::Nothing;
    return m_saved.isEmpty() ? Trailing::Nothing : Trailing::Saved;
}

void CredentialFieldModel::setStored(bool stored)
{
    // While a commit is under way, its own answer decides whether a secret is stored.
    if (!m_secure || stored == m_stored || m_committing)
        return;
    m_stored = stored;
    Q_EMIT changed();
}

void CredentialFieldModel::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    Q_EMIT changed();
}

void CredentialFieldModel::setFailure(const QString &failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    Q_EMIT changed();
}

void CredentialFieldModel::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT changed();
}

void CredentialFieldModel::edit(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT changed();
}

void CredentialFieldModel::submit()
{
    // A plain field commits again even unchanged; a secure one has nothing to commit untouched.
    if (m_secure && !dirty())
        return;
    commit(m_text);
}

void CredentialFieldModel::save()
{
    if (dirty())
        commit(m_text);
}

void CredentialFieldModel::focusLost()
{
    // Leaving the field right after Return or "Save" would otherwise send the same text twice
    // while the first answer is pending.
    if (dirty() && !(m_committing && m_committingText == m_text))
        commit(m_text);
}

void CredentialFieldModel::remove()
{
    // An empty text stands for removal; a successful answer to it sets the stored flag to false.
    if (m_secure && m_stored)
        commit(QString());
}

void CredentialFieldModel::commit(const QString &text)
{
    if (!m_enabled || !m_commit)
        return;
    // Set before the callback runs, because it may answer at once and clear the flag.
    m_committing = true;
    m_committingText = text;
    setFailure({});
    // A late answer can outlive the field, for example when the page rebuilds its fields.
    QPointer<CredentialFieldModel> self(this);
    m_commit(text, [self, text](bool stored) {
        if (!self)
            return;
        self->m_committing = false;
        if (!stored)
            return; // the text stays, so "Save" stays
        if (self->m_secure) {
            self->m_stored = !text.isEmpty();
            // What was typed meanwhile stays; what was stored is not shown again.
            if (self->m_text == text)
                self->m_text.clear();
        } else {
            self->m_saved = text;
        }
        Q_EMIT self->changed();
    });
}
