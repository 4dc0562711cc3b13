/*
 * Splits a run of 32-bit words into pictures and turns the best fitting one into an image. Both
 * public functions go through walk, which checks every header and pixel count against the words
 * given, so pick copies rows without checking bounds again. Entries hold only indexes, so the
 * words must stay valid during the call.
 */
#include "WindowIcon.h"

#include <QList>

namespace {
struct Entry {
    QSize size;
    qsizetype pixels = 0; // index of its first pixel
};

QList<Entry> walk(const quint32 *words, qsizetype count)
{
    QList<Entry> entries;
    qsizetype at = 0;
    while (words && at + 2 <= count) {
        const quint32 width = words[at];
        const quint32 height = words[at + 1];
        if (width == 0 || height == 0 || width > WindowIcon::largestSide || height > WindowIcon::largestSide)
            break;
        const qsizetype area = qsizetype(width) * qsizetype(height);
        // Compared with what is left after the header, which the loop condition keeps from going
        // negative: with 10 words, 2 × 4 fits exactly and 3 × 3 ends the list.
        if (area > count - at - 2)
            break;
        entries.append({QSize(int(width), int(height)), at + 2});
        at += 2 + area;
    }
    return entries;
}

int longer(const QSize &size)
{
    return std::max(size.width(), size.height());
}
}

QList<QSize> WindowIcon::sizes(const quint32 *words, qsizetype count)
{
    QList<QSize> out;
    for (const Entry &entry : walk(words, count))
        out.append(entry.size);
    return out;
}

QImage WindowIcon::pick(const quint32 *words, qsizetype count, int side)
{
    const QList<Entry> entries = walk(words, count);
    if (entries.isEmpty() || side <= 0)
        return {};
    const Entry *best = nullptr;
    // For side 24 and lengths 16, 48, 32, the best goes from 16 to 48 to 32. Equal lengths keep
    // the earlier picture.
    for (const Entry &entry : entries) {
        const int length = longer(entry.size);
        if (!best) {
            best = &entry;
            continue;
        }
        const int bestLength = longer(best->size);
        // At least `side` and smaller than the best so far, or bigger while the best is too small.
        if (length >= side ? (bestLength < side || length < bestLength) : (bestLength < side && length > bestLength))
            best = &entry;
    }
    QImage image(best->size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        const quint32 *from = words + best->pixels + qsizetype(y) * image.width();
        std::copy(from, from + image.width(), line);
    }
    // Premultiplied before scaling, so the colour of transparent pixels does not bleed into the
    // smoothed edges.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (longer(image.size()) > side) {
        // A 1024 × 1 picture at side 16 would become 16 × 0, a null image; this keeps it 16 × 1.
        const QSize target = image.size().scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}
