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

    // A picture of the file at most `pixels` large, answered exactly once on the main thread: its
    // content, else its type's icon as the desktop's icon theme draws it; a null image when there
    // is neither.
    virtual void request(const QString &path, QSize pixels, Answer answer) = 0;
};
