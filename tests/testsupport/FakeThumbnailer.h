/*
 * Keeps thumbnail requests in arrival order and calls a request's callback only when the test
 * supplies an image for its index.
 */
#pragma once

#include "Thumbnailer.h"

#include <QColor>
#include <QList>

// Thumbnail requests wait until the test answers them.
class FakeThumbnailer final : public Thumbnailer {
public:
    struct Request {
        QString path;
        QSize pixels;
        Answer answer;
    };
    QList<Request> requests;

    void request(const QString &path, QSize pixels, Answer answer) override
    {
        requests.append({path, pixels, std::move(answer)});
    }

    // Answers request `index` (each once).
    void answer(int index, const QImage &image)
    {
        // Emptying the stored callback first makes a second answer do nothing, and lets the
        // callback add requests while it runs.
        if (auto done = std::exchange(requests[index].answer, {}))
            done(image);
    }
    static QImage picture(QColor color)
    {
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }
};
