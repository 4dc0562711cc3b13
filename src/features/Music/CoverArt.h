#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class BackgroundRunner;
class HttpClient;

// The picture behind a player's artwork address: a regular file (never a FIFO or a device),
// a data: URL, or http(s) with a time-out; at most kMaxBytes raw. Reading and decoding run on
// `runner`; `done` gets the image (null when there is none) on the main thread, and never once
// the runner is gone.
namespace CoverArt {
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
constexpr double kHttpTimeoutSeconds = 8.0;

void fetch(const std::shared_ptr<BackgroundRunner> &runner, HttpClient &http, const QString &url,
           std::function<void(QImage)> done);
// The picture in a local file (through OutsideFile: a regular file of at most kMaxBytes);
// a null image otherwise. Blocking: on the runner.
QImage fromFile(const QString &path);
}
