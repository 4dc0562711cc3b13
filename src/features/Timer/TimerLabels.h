#pragma once

#include "TimerManager.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the timer's views show of a run, decided from the timer's published state and the
// date of the view's timeline entry (`time`, seconds since 2001-01-01 UTC). QML reads them
// through the stateless singleton `TimerLabels`, passing the timer's properties so that its
// bindings follow them; phases cross as TimerManager.Phase values.
class TimerLabels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Phase = TimerManager::Phase;
    using QObject::QObject;

    // Refresh intervals of the notice's wings and of the running face; while paused nothing
    // moves, so both refresh every 30 s.
    static constexpr double wingInterval = 1.0;
    static constexpr double faceInterval = 0.5;
    static constexpr double pausedInterval = 30.0;
    static constexpr double smallestArc = 0.001;

    // Seconds left: `pausedRemaining` while paused (0 when NaN), else `endTime` − `time`, never
    // below 0 (NaN counts as 0).
    static double remaining(bool paused, double pausedRemaining, double endTime, double time);
    // remaining / duration clamped to 0…1 (NaN counts as 0); 0 when duration is not above 0.
    static double fraction(double remaining, double duration);
    // What a ring draws of a fraction: at most the full circle, at least a dot (0.001).
    static double shownFraction(double fraction);
    // "PAUSED", "FOCUS" (countdown), "FOCUS · n/4", "BREAK", "LONG BREAK".
    static QString runningLabel(bool paused, Phase phase, int completedSessions);
    // "Countdown timer", "Pomodoro · focus n of 4", "Pomodoro · short break", "Pomodoro · long break".
    static QString summaryText(Phase phase, int completedSessions);
    // White at 0.45 for a countdown or a focus phase, green at 0.9 in a break; pausing keeps it.
    static QColor sublabelColor(Phase phase);
    // Green in a break, the timer accent otherwise.
    static QColor accent(Phase phase);
    // The running face lists the targets while there are some, for a countdown or a focus
    // phase; otherwise it shows the summary.
    static bool showsChecklist(int targetCount, Phase phase);
    // min(count × 20, 70) + 16: 36, 56, 76, then 86 for four or five.
    static double checklistHeight(int count);
    static double refreshInterval(bool paused, double runningInterval);
    // The dashboard tile's phase: "Paused", "Focus" (a countdown too), "Break", "Long Break".
    static QString tilePhaseLabel(bool paused, Phase phase);

    Q_INVOKABLE double remainingAt(bool paused, double pausedRemaining, double endTime, double time) const
    {
        return remaining(paused, pausedRemaining, endTime, time);
    }
    Q_INVOKABLE double progress(bool paused, double pausedRemaining, double endTime, double duration, double time) const
    {
        return fraction(remaining(paused, pausedRemaining, endTime, time), duration);
    }
    Q_INVOKABLE double shown(double value) const { return shownFraction(value); }
    Q_INVOKABLE QString timeText(double seconds) const;
    Q_INVOKABLE QString label(bool paused, int phase, int completedSessions) const
    {
        return runningLabel(paused, Phase(phase), completedSessions);
    }
    Q_INVOKABLE QString summary(int phase, int completedSessions) const
    {
        return summaryText(Phase(phase), completedSessions);
    }
    Q_INVOKABLE QColor sublabel(int phase) const { return sublabelColor(Phase(phase)); }
    Q_INVOKABLE QColor accentOf(int phase) const { return accent(Phase(phase)); }
    Q_INVOKABLE bool checklist(int targetCount, int phase) const { return showsChecklist(targetCount, Phase(phase)); }
    Q_INVOKABLE double checklistHeightOf(int count) const { return checklistHeight(count); }
    Q_INVOKABLE double wingRefresh(bool paused) const { return refreshInterval(paused, wingInterval); }
    Q_INVOKABLE double faceRefresh(bool paused) const { return refreshInterval(paused, faceInterval); }
    Q_INVOKABLE QString tilePhase(bool paused, int phase) const;
    // The tile's first two focus targets: {text, done}.
    Q_INVOKABLE QVariantList tileTargets(const QStringList &targets, const QStringList &completed) const;
};
