#pragma once

#include "HttpClient.h"

#include <QTest>
#include <gtest/gtest.h>

// Sends `request` and runs the event loop until its completion, for at most `waitMs` (waiting
// for the network, never sleeping): the completion must not run inside send(), and runs once.
inline HttpResponse exchangeOnce(HttpClient &client, const HttpRequest &request, int waitMs = 10000)
{
    int calls = 0;
    HttpResponse got;
    client.send(request, [&](HttpResponse r) {
        ++calls;
        got = std::move(r);
    });
    EXPECT_EQ(calls, 0) << "completed inside send()";
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, waitMs));
    EXPECT_EQ(calls, 1);
    return got;
}
