/*
 * Counts calls to start and watches nothing; gather and find emit the signals with the test's own
 * values.
 */
#pragma once

#include "ScreenshotSource.h"

// Screenshot notices the test sends.
class FakeScreenshotSource final : public ScreenshotSource {
public:
    int starts = 0;
    void start() override { ++starts; }
    void gather(const QList<File> &files) { Q_EMIT gathered(files); }
    void find(const QString &path, const QDateTime &created) { Q_EMIT found({path, created}); }
};
