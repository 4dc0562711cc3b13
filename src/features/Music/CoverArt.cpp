/*
 * Loads the picture behind an address, leaving file reading and decoding to a background runner.
 * fetch() picks the way by the address's scheme: local files and data URLs go straight to
 * decodeLater(), web addresses first through the HTTP client. Each way ends in ImageDecoding, and
 * an unusable source gives a null image instead of an error.
 */
#include "CoverArt.h"

#include "ArtworkUrls.h"
#include "BackgroundRunner.h"
#include "HttpClient.h"
#include "ImageDecoding.h"
#include "OutsideFile.h"

#include <QCoreApplication>
#include <QUrl>

namespace {
// Runs `work` on the runner and hands its image back on the main thread.
void decodeLater(BackgroundRunner &runner, std::function<QImage()> work, std::function<void(QImage)> done)
{
    runner.run([work = std::move(work), done = std::move(done)]() -> BackgroundRunner::MainPart {
        // The capture is filled while the job runs, so the work happens on the runner and the
        // returned part just carries the finished image.
        return [image = work(), done] { done(image); };
    });
}
}

namespace CoverArt {

QImage fromFile(const QString &path)
{
    const OutsideFile::Read file = OutsideFile::whole(path, kMaxBytes);
    return file.ok() ? ImageDecoding::fromData(file.bytes) : QImage();
}

void fetch(const std::shared_ptr<BackgroundRunner> &runner, HttpClient &http, const QString &url,
           std::function<void(QImage)> done)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == u"file" && parsed.isLocalFile()) {
        const QString path = parsed.toLocalFile();
        decodeLater(
            *runner, [path] { return fromFile(path); }, std::move(done));
    } else if (scheme == u"data") {
        // The job gets its own copy of the text; the string_view made from it is valid only while
        // that copy lives.
        const QByteArray text = url.toUtf8();
        decodeLater(
            *runner,
            [text] {
                const auto bytes = ArtworkUrls::decodeDataUrl(std::string_view(text.constData(), size_t(text.size())),
                                                              size_t(kMaxBytes));
                return bytes ? ImageDecoding::fromData(QByteArrayView(bytes->data(), qsizetype(bytes->size())))
                             : QImage();
            },
            std::move(done));
    } else if (scheme == u"http" || scheme == u"https") {
        HttpRequest request;
        request.url = parsed;
        request.timeoutSeconds = kHttpTimeoutSeconds;
        request.maxBodyBytes = kMaxBytes;
        // Held weakly, so a running request does not keep the runner alive after its owner let go.
        http.send(request, [weak = std::weak_ptr<BackgroundRunner>(runner),
                            done = std::move(done)](HttpResponse response) mutable {
            const auto runner = weak.lock();
            if (!runner)
                return; // the one who asked is gone
            if (!response.isSuccess() || response.body.isEmpty() || response.body.size() > kMaxBytes) {
                done(QImage());
                return;
            }
            decodeLater(
                *runner, [body = response.body] { return ImageDecoding::fromData(body); }, std::move(done));
        });
    } else {
        // Queued and not called at once, so that done runs after fetch() has returned, for an
        // unknown scheme too.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done = std::move(done)] { done(QImage()); }, Qt::QueuedConnection);
    }
}

}
