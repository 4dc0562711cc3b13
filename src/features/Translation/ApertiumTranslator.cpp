/*
 * Runs the apertium command through the shared process runner and turns its output into either a
 * value or nothing. Both calls return before the answer is used, and hand it to the caller's
 * callback only while the context object still exists.
 */
#include "ApertiumTranslator.h"

#include "ApertiumModes.h"
#include "ProcessRunner.h"

#include <QPointer>

void ApertiumTranslator::listModes(QObject *context, Modes done)
{
    // A context that is null or destroyed by then means the callback is not called at all.
    QPointer<QObject> guard(context);
    m_processes.run(QStringLiteral("apertium"), {QStringLiteral("-l")}, listTimeout,
                    [guard, done = std::move(done)](const std::optional<QString> &output) {
                        if (!guard)
                            return;
                        // Nothing means the run failed; an empty list means it ran but printed no
                        // usable mode name.
                        if (!output)
                            done(std::nullopt);
                        else
                            done(ApertiumModes::parseList(*output));
                    });
}

void ApertiumTranslator::translate(const QString &mode, const QString &text, QObject *context, Done done)
{
    QPointer<QObject> guard(context);
    ProcessRunner::Options options;
    options.standardInput = text.toUtf8();
    // -u: no marks on unknown words, the text reads as plain text.
    m_processes.run(QStringLiteral("apertium"), {QStringLiteral("-u"), mode}, options, translateTimeout,
                    [guard, done = std::move(done)](const std::optional<QString> &output) {
                        if (!guard)
                            return;
                        // Empty output counts as a failure too, so a caller that gets a text never
                        // gets an empty one.
                        if (!output || output->isEmpty())
                            done(std::nullopt);
                        else
                            done(*output);
                    });
}
