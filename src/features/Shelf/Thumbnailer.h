#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

// Small pictures of files for the shelf. Main thread; the work happens elsewhere.
class Thumbnailer {
public:
    using Answer = std::function<void(QImage)>;
    virtual ~Thumbnailer() = default;

    // A picture of the file's content at most `pixels` large, answered exactly once on the main
    // thread: a null image when none can be made (not an image, no cached thumbnail).
    virtual void request(const QString &path, QSize pixels, Answer answer) = 0;
    // The file's icon as the desktop's icon theme draws its type; null when there is none.
    virtual QImage icon(const QString &path, QSize pixels) = 0;
};
