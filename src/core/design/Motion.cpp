/*
 * Computes bar levels, marquee offsets, dot looks and a breathing factor from a time in seconds.
 * Nothing is remembered between calls, so equal arguments give equal looks and callers can skip
 * frames freely.
 */
#include "Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Motion::referenceSeconds(const QDateTime &when)
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(when.toMSecsSinceEpoch() - reference) / 1000.0;
}

double VisualizerBars::level(int index, double t, bool moving)
{
    if (!moving)
        return 0.18;
    const double a = 1.9 * index;
    // Gives bars 0 to 4 the rates 6, 8, 10, 7 and 9, so neighbours do not pulse together.
    const double k = (7 * index) % 5 + 6;
    // The first factor runs from 0.55 to 1 and the second from 0 to 0.7, so a moving level stays
    // within 0.3 to 1.
    return (std::abs(std::sin(1.3 * t + 2 * a)) * 0.45 + 0.55) * (std::abs(std::sin(a + k * t)) * 0.7) + 0.3;
}

double VisualizerBars::barHeight(double level, double maxHeight)
{
    return std::max(level * maxHeight, 3.0);
}

bool MarqueeText::scrolls(double textWidth, double boxWidth)
{
    return textWidth > boxWidth;
}

double MarqueeText::cycle(double textWidth)
{
    return (textWidth + gap) / speed + rest;
}

double MarqueeText::offset(double textWidth, double t)
{
    const double phase = std::fmod(t, cycle(textWidth));
    // fmod keeps the sign of t; times before the reference date still run forwards.
    const double inCycle = phase < 0 ? phase + cycle(textWidth) : phase;
    // Text 108 wide has a cycle of 7 s: it rests for 2 s, then moves to -150, its width plus the
    // gap, just as the cycle starts over.
    return -speed * std::max(inCycle - rest, 0.0);
}

namespace {
double wave(double t, double period)
{
    return 0.5 * std::sin(2 * std::numbers::pi * t / period) + 0.5;
}
}

StatusDot::Look StatusDot::look(Kind kind, double t, bool reduceMotion)
{
    Look l;
    // Set before the reduce-motion return, so a still waiting dot keeps its glow.
    if (kind == Kind::waiting)
        l.glowOpacity = 0.6;
    if (reduceMotion)
        return l;
    switch (kind) {
    case Kind::running:
        l.opacity = 0.55 + 0.45 * wave(t, 2.4);
        break;
    case Kind::waiting:
        l.opacity = 0.45 + 0.55 * wave(t, 1.15);
        l.scale = 0.9 + 0.22 * wave(t, 1.15);
        break;
    case Kind::alert:
    case Kind::idle:
        break;
    }
    return l;
}

bool StatusDot::animates(Kind kind, bool reduceMotion)
{
    return !reduceMotion && (kind == Kind::running || kind == Kind::waiting);
}

double BloomView::breathing(double t, bool isPlaying, bool reduceMotion)
{
    if (!isPlaying || reduceMotion)
        return 1;
    return 0.86 + 0.14 * wave(t, 6.5);
}
