#include "SoftBlur.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
// Box widths whose three passes approximate a Gaussian of `sigma`.
std::array<int, 3> boxesForGauss(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9)
                                / (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One running-sum box pass along a line of `count` pixels spaced `stride` apart.
void boxLine(quint32 *line, int count, int stride, int radius, std::vector<quint32> &scratch)
{
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = line[i * stride];
    const int window = 2 * radius + 1;
    std::array<int, 4> sum{};
    auto add = [&](int index, int sign) {
        if (index < 0 || index >= count)
            return;
        const quint32 p = scratch[index];
        sum[0] += sign * int(p >> 24);
        sum[1] += sign * int((p >> 16) & 0xff);
        sum[2] += sign * int((p >> 8) & 0xff);
        sum[3] += sign * int(p & 0xff);
    };
    for (int i = -radius; i < radius; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        const quint32 a = quint32(sum[0] / window), r = quint32(sum[1] / window),
                      g = quint32(sum[2] / window), b = quint32(sum[3] / window);
        line[i * stride] = (a << 24) | (r << 16) | (g << 8) | b;
        add(i - radius, -1);
    }
}
}

int SoftBlur::reach(double sigma)
{
    return sigma > 0 ? int(std::ceil(3 * sigma)) : 0;
}

void SoftBlur::blur(QImage &image, double sigma)
{
    if (!(sigma > 0.2) || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    std::vector<quint32> scratch;
    for (int box : boxesForGauss(sigma)) {
        const int radius = (box - 1) / 2;
        if (radius < 1)
            continue;
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, radius, scratch);
    }
}

QImage SoftBlur::shadow(const QPainterPath &shape, const QColor &color, double sigma,
                        const QSizeF &size, double dpr)
{
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.fillPath(shape, color);
    }
    blur(image, sigma * dpr);
    image.setDevicePixelRatio(dpr);
    return image;
}
