#include "SoftBlur.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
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
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[i] = i < m ? lower : upper;
    return sizes;
}

// One box pass down every column of an 8-bit plane at once (zero beyond its edges): a running
// sum per column, so the inner loops run along memory and the compiler can vectorise them.
// sum / window is a multiply and a shift, exact while 255 * window^2 < 2^24.
void boxDown(uchar *bits, int w, int h, qsizetype stride, int radius, std::vector<uchar> &copy,
             std::vector<quint32> &sums)
{
    const int window = 2 * radius + 1;
    if (copy.size() < size_t(w) * size_t(h))
        copy.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(copy.data() + size_t(y) * size_t(w), bits + y * stride, size_t(w));
    sums.assign(size_t(w), 0);
    quint32 *__restrict sum = sums.data();
    auto row = [&](int y) -> const uchar * { return copy.data() + size_t(y) * size_t(w); };
    for (int y = 0; y < std::min(radius, h); ++y) {
        const uchar *__restrict in = row(y);
        for (int x = 0; x < w; ++x)
            sum[x] += in[x];
    }
    const bool small = 255LL * window * window < (1LL << 24);
    const quint32 factor24 = quint32(((quint64(1) << 24) + quint64(window) - 1) / quint64(window));
    const quint64 factor32 = ((quint64(1) << 32) + quint64(window) - 1) / quint64(window);
    for (int y = 0; y < h; ++y) {
        if (y + radius < h) {
            const uchar *__restrict in = row(y + radius);
            for (int x = 0; x < w; ++x)
                sum[x] += in[x];
        }
        uchar *__restrict out = bits + y * stride;
        if (small) {
            for (int x = 0; x < w; ++x)
                out[x] = uchar((sum[x] * factor24) >> 24);
        } else {
            for (int x = 0; x < w; ++x)
                out[x] = uchar((quint64(sum[x]) * factor32) >> 32);
        }
        if (y - radius >= 0) {
            const uchar *__restrict in = row(y - radius);
            for (int x = 0; x < w; ++x)
                sum[x] -= in[x];
        }
    }
}

// `from` (w x h, `fromStride` bytes a row) into `to` (h x w, `toStride` bytes a row), in
// cache-sized tiles.
void transpose(const uchar *from, int w, int h, qsizetype fromStride, uchar *to, qsizetype toStride)
{
    constexpr int tile = 32;
    for (int y0 = 0; y0 < h; y0 += tile) {
        for (int x0 = 0; x0 < w; x0 += tile) {
            const int y1 = std::min(y0 + tile, h), x1 = std::min(x0 + tile, w);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    to[x * toStride + y] = from[y * fromStride + x];
        }
    }
}

// One 8-bit plane blurred in place: the three boxes down its columns, then the same down the
// columns of its transpose (its rows), where running sums along a row could not be vectorised.
void blurPlane(uchar *bits, int w, int h, qsizetype stride, double sigma)
{
    const auto boxes = boxesForGauss(sigma);
    std::vector<uchar> copy;
    std::vector<quint32> sums;
    auto boxesDown = [&](uchar *plane, int width, int height, qsizetype planeStride) {
        for (int box : boxes) {
            if (const int radius = (box - 1) / 2; radius >= 1)
                boxDown(plane, width, height, planeStride, radius, copy, sums);
        }
    };
    boxesDown(bits, w, h, stride);
    const std::unique_ptr<uchar[]> turned(new uchar[size_t(w) * size_t(h)]); // every byte written next
    transpose(bits, w, h, stride, turned.get(), h);
    boxesDown(turned.get(), h, w, h);
    transpose(turned.get(), h, w, h, bits, stride);
}
}

int SoftBlur::reach(double sigma)
{
    return sigma > 0 ? int(std::ceil(3 * sigma)) : 0;
}

QImage SoftBlur::tinted(const QImage &coverage, const QColor &color)
{
    std::array<QRgb, 256> tints{};
    for (int a = 0; a < 256; ++a) {
        QColor c = color;
        c.setAlphaF(float(color.alphaF() * a / 255.0));
        tints[size_t(a)] = qPremultiply(c.rgba());
    }
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar *in = coverage.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x)
            out[x] = tints[in[x]];
    }
    image.setDevicePixelRatio(coverage.devicePixelRatio());
    return image;
}

QImage SoftBlur::coverage(const QPainterPath &shape, double sigma, const QSize &pixels, double dpr)
{
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_Alpha8);
    image.fill(0);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.fillPath(shape, Qt::black);
    }
    if (sigma * dpr > 0.2)
        blurPlane(image.bits(), image.width(), image.height(), image.bytesPerLine(), sigma * dpr);
    return image;
}

QImage SoftBlur::shadow(const QPainterPath &shape, const QColor &color, double sigma, const QSizeF &size, double dpr)
{
    // One colour: blurring its coverage alone is the same as blurring the four channels, at a
    // quarter of the work, and the colour goes on after through a table.
    const QImage covered =
        coverage(shape, sigma, QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))), dpr);
    if (covered.isNull())
        return {};
    QImage image = tinted(covered, color);
    image.setDevicePixelRatio(dpr);
    return image;
}
