/*
 * Turns the timer's raw state into what is drawn: seconds, ring fractions, words, colours and
 * sizes. A view's time goes through remaining(), then fraction(), then shownFraction(). In the
 * running and tile labels a pause outranks the phase. No function here keeps state between calls.
 */
#include "TimerLabels.h"

#include "DS.h"
#include "Format.h"

#include <algorithm>
#include <cmath>

namespace {
// The running phase is the one after those completed: 2 completed gives 3. The clamp holds a count
// of 4 at 4.
int sessionNumber(int completedSessions)
{
    return std::clamp(completedSessions + 1, 1, TimerManager::sessionsPerCycle);
}
}

double TimerLabels::remaining(bool paused, double pausedRemaining, double endTime, double time)
{
    if (paused)
        return std::isnan(pausedRemaining) ? 0.0 : std::max(0.0, pausedRemaining);
    const double left = endTime - time;
    // A NaN end time, which the timer gives without a run, fails this comparison and yields 0.
    return left > 0 ? left : 0.0;
}

double TimerLabels::fraction(double remaining, double duration)
{
    // Written as a negation so that a NaN duration is caught along with zero and negative ones.
    if (!(duration > 0))
        return 0;
    const double f = remaining / duration;
    if (std::isnan(f))
        return 0;
    return std::clamp(f, 0.0, 1.0);
}

double TimerLabels::shownFraction(double fraction)
{
    // NaN would pass through std::min and std::max unchanged, so it is tested first.
    if (std::isnan(fraction))
        return smallestArc;
    return std::max(std::min(fraction, 1.0), smallestArc);
}

QString TimerLabels::runningLabel(bool paused, Phase phase, int completedSessions)
{
    if (paused)
        return tr("PAUSED");
    switch (phase) {
    case Phase::None:
        return tr("FOCUS");
    case Phase::Work:
        // The 4 is part of the translated text here and in summaryText(), so it does not follow
        // TimerManager::sessionsPerCycle.
        return tr("FOCUS · %1/4").arg(sessionNumber(completedSessions));
    case Phase::ShortBreak:
        return tr("BREAK");
    case Phase::LongBreak:
        return tr("LONG BREAK");
    }
    // Reached when the value is no Phase enumerator, as label() casts QML's int unchecked.
    return {};
}

QString TimerLabels::summaryText(Phase phase, int completedSessions)
{
    switch (phase) {
    case Phase::None:
        return tr("Countdown timer");
    case Phase::Work:
        return tr("Pomodoro · focus %1 of 4").arg(sessionNumber(completedSessions));
    case Phase::ShortBreak:
        return tr("Pomodoro · short break");
    case Phase::LongBreak:
        return tr("Pomodoro · long break");
    }
    return {};
}

static bool isBreak(TimerLabels::Phase phase)
{
    return phase == TimerLabels::Phase::ShortBreak || phase == TimerLabels::Phase::LongBreak;
}

QColor TimerLabels::sublabelColor(Phase phase)
{
    if (isBreak(phase)) {
        QColor green = DS::batteryGreen();
        green.setAlphaF(0.9f);
        return green;
    }
    return QColor::fromRgbF(1, 1, 1, 0.45f);
}

QColor TimerLabels::accent(Phase phase)
{
    return isBreak(phase) ? DS::batteryGreen() : DS::Accent::timer();
}

bool TimerLabels::showsChecklist(int targetCount, Phase phase)
{
    return targetCount > 0 && (phase == Phase::None || phase == Phase::Work);
}

double TimerLabels::checklistHeight(int count)
{
    // A negative count is taken as 0 and gives 16.
    return std::min(std::max(count, 0) * 20.0, 70.0) + 16.0;
}

double TimerLabels::refreshInterval(bool paused, double runningInterval)
{
    return paused ? pausedInterval : runningInterval;
}

QString TimerLabels::timeText(double seconds) const
{
    return Format::asPlaybackTime(seconds);
}

QString TimerLabels::tilePhaseLabel(bool paused, Phase phase)
{
    if (paused)
        return tr("Paused");
    switch (phase) {
    case Phase::ShortBreak:
        return tr("Break");
    case Phase::LongBreak:
        return tr("Long Break");
    case Phase::Work:
    case Phase::None:
        break;
    }
    return tr("Focus");
}

QString TimerLabels::tilePhase(bool paused, int phase) const
{
    // Brings any int into None…LongBreak before the cast: 9 reads as LongBreak. A further Phase
    // value needs a higher bound here.
    return tilePhaseLabel(paused, Phase(std::clamp(phase, 0, 3)));
}

QVariantList TimerLabels::tileTargets(const QStringList &targets, const QStringList &completed) const
{
    QVariantList rows;
    for (const QString &target : targets.mid(0, 2))
        rows.append(
            QVariantMap{{QStringLiteral("text"), target}, {QStringLiteral("done"), completed.contains(target)}});
    return rows;
}
