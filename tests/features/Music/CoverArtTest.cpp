#include "CoverArt.h"
#include "FakeHttpClient.h"
#include "HeldRunner.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QByteArray png(int side)
{
    return TestPictures::png(Qt::red, {side, side});
}
}

// Every address is read and decoded on the runner, never inside fetch, and answers once on the
// main thread: the picture, or a null image when there is none to show.
TEST(CoverArt, ReadsEveryKindOfAddressOnTheRunner)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("cover.png");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png(5));
    out.close();
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case {
        const char *name;
        QString url;
        int side; // 0: a null image
    };
    const Case cases[] = {
        {"file", QUrl::fromLocalFile(file).toString(), 5},
        {"data", QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(3).toBase64()), 3},
        {"missing file", QUrl::fromLocalFile(dir.filePath("none.png")).toString(), 0},
        {"fifo (never blocks)", QUrl::fromLocalFile(fifo).toString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpClient http;
        auto runner = std::make_shared<HeldRunner>();
        std::vector<QImage> got;
        CoverArt::fetch(runner, http, c.url, [&](QImage image) { got.push_back(image); });
        ASSERT_EQ(runner->held(), 1);
        EXPECT_TRUE(got.empty());
        runner->finishNext();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].isNull(), c.side == 0);
        if (c.side)
            EXPECT_EQ(got[0].size(), QSize(c.side, c.side));
    }
}

// A download is decoded on the runner of whoever asked; once that runner is gone (its back
// end stopped), the answer is dropped.
TEST(CoverArt, ADownloadForAGoneRunnerIsDropped)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone);
        FakeHttpClient http;
        auto runner = std::make_shared<HeldRunner>();
        int answers = 0;
        CoverArt::fetch(runner, http, QStringLiteral("https://example.invalid/a.png"), [&](QImage) { ++answers; });
        ASSERT_EQ(http.sent().size(), 1);
        EXPECT_EQ(runner->held(), 0) << "nothing decodes before the body arrives";
        std::weak_ptr<HeldRunner> kept = runner;
        if (gone)
            runner.reset();
        http.reply(0, FakeHttpClient::response(200, png(4)));
        QCoreApplication::processEvents();
        if (gone) {
            EXPECT_FALSE(kept.lock());
            EXPECT_EQ(answers, 0);
        } else {
            ASSERT_EQ(runner->held(), 1);
            runner->finishNext();
            EXPECT_EQ(answers, 1);
        }
    }
}
