/*
 * Turns a colour's double components into text and a QColor. Hex, rgb and the QColor all go
 * through `channelByte` and so agree to the byte, while hsl works on the raw doubles.
 */
#include "SampledColor.h"

#include <algorithm>
#include <cmath>

int SampledColor::channelByte(double c)
{
    if (c >= 1)
        return 255;
    if (!(c > 0)) // negative or not a number
        return 0;
    return int(std::round(c * 255));
}

QString SampledColor::hex() const
{
    // The width of 2 filled with '0' keeps six digits: a byte of 5 becomes "05".
    return QStringLiteral("#%1%2%3")
        .arg(channelByte(r), 2, 16, QLatin1Char('0'))
        .arg(channelByte(g), 2, 16, QLatin1Char('0'))
        .arg(channelByte(b), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString SampledColor::rgb() const
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(channelByte(r)).arg(channelByte(g)).arg(channelByte(b));
}

QString SampledColor::hsl() const
{
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double d = mx - mn;
    const double l = (mx + mn) / 2;
    double h = 0;
    double s = 0;
    // A grey has no spread, so hue and saturation stay 0 and the divisions by `d` are skipped.
    if (d != 0) {
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        double sector;
        // Adding 6 keeps the hue from going negative: 1, 0, 0.5 gives -0.5 + 6 = 5.5, which is 330
        // degrees.
        if (r == mx)
            sector = (g - b) / d + (g < b ? 6 : 0);
        else if (g == mx)
            sector = (b - r) / d + 2;
        else
            sector = (r - g) / d + 4;
        h = sector / 6 * 360;
    }
    const double hue = std::round(h);
    const double saturation = std::round(s * 100);
    const double lightness = std::round(l * 100);
    // Only stored components edited by hand get here out of range; no such value reaches an int.
    const auto fits = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    // 360 is allowed because a hue just below it rounds up.
    if (!fits(hue, 0, 360) || !fits(saturation, 0, 100) || !fits(lightness, 0, 100))
        return QStringLiteral("\u2014");
    return QStringLiteral("hsl(%1, %2%, %3%)").arg(int(hue)).arg(int(saturation)).arg(int(lightness));
}

QColor SampledColor::color() const
{
    return QColor(channelByte(r), channelByte(g), channelByte(b));
}
