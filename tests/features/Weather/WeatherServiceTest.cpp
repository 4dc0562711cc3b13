/*
 * Drives the weather service from locating the user to a published record. A refresh asks one
 * service for a position, a second one if the first gives none usable, and then requests a
 * forecast for the coordinates found; the results appear as place name, weather record and status.
 * The tests of ordering, fallback and timing use a fake client and a manual clock, so answers and
 * time move only when the test says so. The parsing rules are tested apart by calling
 * WeatherAnswers directly, and the last two tests send real requests to local HTTP servers.
 */
#include "WeatherService.h"

#include "FakeHttpClient.h"
#include "FakeHttpServer.h"
#include "NetworkHttpClient.h"
#include "ManualScheduler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using Handler = std::function<HttpResponse(const HttpRequest &)>;

// Objects and arrays are serialised as JSON, while a string goes out as its bare text without
// quotes. Any other value becomes an empty body, since toString() gives an empty string for it.
HttpResponse json(const QJsonValue &value, int status = 200)
{
    const QByteArray body = value.isObject()  ? QJsonDocument(value.toObject()).toJson()
                            : value.isArray() ? QJsonDocument(value.toArray()).toJson()
                                              : value.toString().toUtf8();
    return FakeHttpClient::response(status, body);
}

// A failure at network level, with no status or body to read, unlike an error status, whose body
// the service may still use.
HttpResponse nothing()
{
    return FakeHttpClient::failure(HttpResponse::Error::network);
}

QJsonObject forecast(double temperature, int code = 0)
{
    return {
        {"current", QJsonObject{{"temperature_2m", temperature}, {"weather_code", code}, {"time", "2026-12-15T14:15"}}},
        {"daily",
         QJsonObject{{"temperature_2m_max", QJsonArray{7.4, 9}}, {"temperature_2m_min", QJsonArray{-1.5, 0}}}}};
}

// A service over a client that answers when the test says, by the host asked.
struct Weatherman {
    FakeHttpClient http;
    ManualScheduler time;
    // The service is built on the client and the scheduler, so both are declared above it: members
    // are constructed in this order and destroyed in reverse. One scheduler fills both time
    // arguments, so a single advance() moves everything the service takes from either.
    WeatherService service{
        http, {QUrl("http://geo.test"), QUrl("http://fallback.test/base/"), QUrl("http://forecast.test")}, time, time};

    // Answers every open request, and those the answers lead to.
    void answer(const std::function<HttpResponse(const QString &host, const HttpRequest &)> &handler)
    {
        // The size is read again on every turn because a reply can make the service send its next
        // request at once, which lands at the end of the same list. One call thus carries a
        // refresh from the position through the fallback to the forecast. An index stays valid
        // while the list grows, where an iterator might not.
        for (int i = 0; i < http.sent().size(); ++i)
            if (!http.sent()[i].answered)
                http.reply(i, handler(http.sent()[i].request.url.host(), http.sent()[i].request));
    }
    // Picks the answer by host, so a case can supply all three even when some are never asked for.
    // Hosts other than the two position services get the weather answer.
    void answer(const HttpResponse &geo, const HttpResponse &fallback, const HttpResponse &weather)
    {
        answer([&](const QString &host, const HttpRequest &) {
            return host == "geo.test" ? geo : host == "fallback.test" ? fallback : weather;
        });
    }
    // Lists the hosts in the order of sending, answered or not, since the client was created. A
    // test can read from it both which services were tried and how often.
    QStringList hostsAsked() const
    {
        QStringList hosts;
        for (const auto &sent : http.sent())
            hosts << sent.request.url.host();
        return hosts;
    }
};
}

TEST(WeatherService, LocatesThroughTheFirstServiceOrTheFallback)
{
    struct Case {
        const char *name;
        HttpResponse geo;
        HttpResponse fallback;
        QStringList hosts;
        QString latitude; // in the forecast query; empty when nothing was located
        QString place;
    };
    // Usable coordinates decide whether the fallback is asked. An explicit success of false
    // rejects an answer even with good coordinates, but a success that is not a bool is ignored,
    // and so is an HTTP status of 500. A missing or non-text city costs only the name, not the
    // position.
    const Case cases[] = {
        {"both fail", nothing(), nothing(), {"geo.test", "fallback.test"}, {}, {}},
        {"success false, the fallback's numeric texts",
         json(QJsonObject{{"success", false}, {"latitude", 1.0}, {"longitude", 2.0}, {"city", "Nowhere"}}),
         json(QJsonObject{{"latitude", "52.52"}, {"longitude", "13.405"}, {"city", "Berlin"}}),
         {"geo.test", "fallback.test", "forecast.test"},
         "52.52",
         "Berlin"},
        {"success true",
         json(QJsonObject{{"success", true}, {"latitude", 48.1}, {"longitude", 11.6}, {"city", "Munich"}}),
         nothing(),
         {"geo.test", "forecast.test"},
         "48.1",
         "Munich"},
        {"success not a bool, latitude a numeric text",
         json(QJsonObject{{"success", "no"}, {"latitude", "-33.9"}, {"longitude", 18.4}}),
         nothing(),
         {"geo.test", "forecast.test"},
         "-33.9",
         {}},
        {"a city that is no text",
         json(QJsonObject{{"latitude", 1.5}, {"longitude", 2}, {"city", 7}}),
         nothing(),
         {"geo.test", "forecast.test"},
         "1.5",
         {}},
        {"a padded number, then the fallback fails",
         json(QJsonObject{{"latitude", " 52.5"}, {"longitude", 13}}),
         nothing(),
         {"geo.test", "fallback.test"},
         {},
         {}},
        {"a latitude out of range",
         json(QJsonObject{{"latitude", 1e6}, {"longitude", 13}}),
         json(QJsonObject{{"latitude", 10}, {"longitude", "20"}}),
         {"geo.test", "fallback.test", "forecast.test"},
         "10",
         {}},
        {"not an object",
         json(QJsonArray{1, 2}),
         json(QJsonObject{{"latitude", "x"}, {"longitude", 1}}),
         {"geo.test", "fallback.test"},
         {},
         {}},
        {"an error status with a usable body",
         json(QJsonObject{{"latitude", 3}, {"longitude", 4}}, 500),
         nothing(),
         {"geo.test", "forecast.test"},
         "3",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Weatherman w;
        w.service.refresh();
        // The forecast fails in all cases, so the status must end as Unavailable and no record may
        // appear; what differs is only how far the locating got.
        w.answer(c.geo, c.fallback, nothing());
        EXPECT_EQ(w.hostsAsked(), c.hosts);
        if (!c.latitude.isEmpty()) {
            // When a position was found, the forecast is the last request sent. Cases without one
            // are covered by the host list, which then holds no forecast host.
            EXPECT_EQ(QUrlQuery(w.http.sent().last().request.url).queryItemValue("latitude"), c.latitude);
        }
        EXPECT_EQ(w.service.placeNameValue(), c.place);
        // An unnamed place shows up in two forms: the optional is empty and the plain value is an
        // empty string.
        EXPECT_EQ(w.service.placeName().has_value(), !c.place.isEmpty());
        EXPECT_EQ(w.service.status(), WeatherStatus::Unavailable);
        EXPECT_FALSE(w.service.weather());
    }
}

TEST(WeatherService, ReadsNumbersAndCountsAnythingElseAsMissing)
{
    // The accepted range includes its ends: -1000 and "1e3" pass while 1000.5 does not. Text must
    // be a number from its first to its last character, with a point as decimal sign, so padding
    // and commas count as missing. Infinity is refused both as a number and as text.
    const std::pair<QJsonValue, std::optional<double>> cases[] = {
        {QJsonValue(52.5), 52.5},
        {QJsonValue(7), 7.0},
        {QJsonValue("52.5"), 52.5},
        {QJsonValue("-0.25"), -0.25},
        {QJsonValue("1e3"), 1000.0},
        {QJsonValue(-1000), -1000.0},
        {QJsonValue(" 52.5"), std::nullopt},
        {QJsonValue("52.5 "), std::nullopt},
        {QJsonValue("52,5"), std::nullopt},
        {QJsonValue(""), std::nullopt},
        {QJsonValue("abc"), std::nullopt},
        {QJsonValue(1000.5), std::nullopt},
        {QJsonValue("1e400"), std::nullopt},
        {QJsonValue("inf"), std::nullopt},
        {QJsonValue("nan"), std::nullopt},
        {QJsonValue(std::numeric_limits<double>::infinity()), std::nullopt},
        {QJsonValue(true), std::nullopt},
        {QJsonValue(QJsonValue::Null), std::nullopt},
        {QJsonValue(QJsonValue::Undefined), std::nullopt},
        {QJsonValue(QJsonArray{1}), std::nullopt},
        {QJsonValue(QJsonObject{{"a", 1}}), std::nullopt},
    };
    for (const auto &[value, expected] : cases) {
        // The value is wrapped in an array because a QJsonDocument can hold only an array or an
        // object at its top.
        SCOPED_TRACE(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(WeatherAnswers::number(value), expected);
    }
}

TEST(WeatherService, TakesTheHoursFromTheCurrentTimeOn)
{
    QJsonArray times, temps;
    // Builds 48 hours over two days. The second day is 100 degrees warmer, so a result that took
    // the right hour from the wrong day would stand out: index 14 holds 14.5 and index 38 holds
    // 114.5.
    for (int day = 15; day <= 16; ++day)
        for (int hour = 0; hour < 24; ++hour) {
            times.append(QStringLiteral("2026-12-%1T%2:00").arg(day).arg(hour, 2, 10, QLatin1Char('0')));
            temps.append(hour + (day - 15) * 100 + 0.5);
        }
    const QJsonObject hourly{{"time", times}, {"temperature_2m", temps}};
    // Computes the expected hours from a list index, rounding included. ramp(15, 12) runs over
    // midnight: indices 15 to 23 give 16 to 24, then 24 to 26 give 101 to 103.
    const auto ramp = [](int from, int count) {
        QList<int> list;
        for (int i = 0; i < count; ++i) {
            const int index = from + i;
            list << (index % 24) + (index / 24) * 100 + 1; // x.5 rounds up
        }
        return list;
    };
    // Three damaged copies, one fault each: 47 temperatures for 48 times, a text at index 3 and an
    // out-of-range value at index 3.
    QJsonArray shorter = temps;
    shorter.removeLast();
    QJsonArray withText = temps;
    withText[3] = "4";
    QJsonArray withTooHot = temps;
    withTooHot[3] = 5000;
    struct Case {
        const char *name;
        std::optional<QJsonObject> hourly;
        std::optional<QString> now;
        QList<int> expected;
    };
    // One bad entry empties the whole result. With differing lengths the twelve hours from 15:00
    // would all be there, yet nothing is returned, and "4" is refused here although number()
    // accepts numeric text. Fewer hours than asked for are fine: from 20:30 on the second day only
    // indices 45 to 47 remain.
    const Case cases[] = {
        {"inside an hour: the next full hour", hourly, "2026-12-15T14:15", ramp(15, 12)},
        {"at an exact hour: that hour", hourly, "2026-12-15T14:00", ramp(14, 12)},
        {"near the end of the second day", hourly, "2026-12-16T20:30", ramp(45, 3)},
        {"all earlier", hourly, "2026-12-17T00:00", {}},
        {"no current time: from the first", hourly, std::nullopt, ramp(0, 12)},
        {"lengths differ", QJsonObject{{"time", times}, {"temperature_2m", shorter}}, "2026-12-15T14:15", {}},
        {"a temperature as text", QJsonObject{{"time", times}, {"temperature_2m", withText}}, std::nullopt, {}},
        {"a temperature out of range", QJsonObject{{"time", times}, {"temperature_2m", withTooHot}}, std::nullopt, {}},
        {"times not texts", QJsonObject{{"time", temps}, {"temperature_2m", temps}}, std::nullopt, {}},
        {"empty lists", QJsonObject{{"time", QJsonArray{}}, {"temperature_2m", QJsonArray{}}}, std::nullopt, {}},
        {"no hourly object", std::nullopt, "2026-12-15T14:15", {}},
        {"an empty hourly object", QJsonObject{}, "2026-12-15T14:15", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeatherAnswers::nextHours(c.hourly, c.now, 12), c.expected);
    }
}

TEST(WeatherService, ReadsTheForecastIntoOneRecord)
{
    struct Case {
        const char *name;
        QJsonObject answer;
        std::optional<Weather> expected;
    };
    // Each record lists temperature, condition, high, low, code and hours. Temperatures are
    // rounded, so 2.5 gives 3 and -2.5 gives -3, but the code is cut, so 95.9 gives 95. High and
    // low fall back to the current temperature when the daily lists are unusable. A missing
    // current object yields no record at all, whereas bad values inside it count as 0.
    const Case cases[] = {
        {"halves away from zero", forecast(2.5, 3), Weather{3, "Cloudy", 7, -2, 3, {}}},
        {"negative halves", forecast(-2.5, 61), Weather{-3, "Rain", 7, -2, 61, {}}},
        {"no daily data", QJsonObject{{"current", QJsonObject{{"temperature_2m", 10.4}, {"weather_code", 95.9}}}},
         Weather{10, "Thunderstorm", 10, 10, 95, {}}},
        {"a daily list holding text",
         QJsonObject{
             {"current", QJsonObject{{"temperature_2m", 1}, {"weather_code", 0}}},
             {"daily", QJsonObject{{"temperature_2m_max", QJsonArray{"9"}}, {"temperature_2m_min", QJsonArray{}}}}},
         Weather{1, "Clear", 1, 1, 0, {}}},
        {"missing or absurd current values count as 0",
         QJsonObject{{"current", QJsonObject{{"temperature_2m", 1e300}, {"weather_code", "x"}}}},
         Weather{0, "Clear", 0, 0, 0, {}}},
        {"no current object", QJsonObject{{"current", QJsonArray{}}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeatherAnswers::readForecast(c.answer), c.expected);
    }
    // Codes at the edges of each group, then some outside them: 4 and 50 lie in gaps between
    // groups, 100 and -1 beyond both ends. Those get a dash instead of the nearest description.
    const std::pair<int, const char *> codes[] = {
        {0, "Clear"},
        {1, "Partly cloudy"},
        {2, "Partly cloudy"},
        {3, "Cloudy"},
        {45, "Fog"},
        {48, "Fog"},
        {51, "Drizzle"},
        {57, "Drizzle"},
        {61, "Rain"},
        {67, "Rain"},
        {71, "Snow"},
        {77, "Snow"},
        {80, "Showers"},
        {82, "Showers"},
        {85, "Snow showers"},
        {86, "Snow showers"},
        {95, "Thunderstorm"},
        {99, "Thunderstorm"},
        {4, "—"},
        {50, "—"},
        {100, "—"},
        {-1, "—"},
    };
    for (const auto &[code, text] : codes)
        EXPECT_EQ(WeatherAnswers::describe(code), QString::fromUtf8(text)) << code;
}

TEST(WeatherService, PublishesThePlaceBeforeTheRecordAndKeepsBoth)
{
    Weatherman w;
    // Collects the signals in the order they arrive, so the checks below cover the sequence as
    // well as what was left out.
    QStringList published;
    QObject::connect(&w.service, &WeatherService::placeNameChanged, [&] { published << "place"; });
    QObject::connect(&w.service, &WeatherService::weatherChanged, [&] { published << "weather"; });
    QObject::connect(&w.service, &WeatherService::statusChanged, [&] { published << "status"; });
    EXPECT_EQ(w.service.status(), WeatherStatus::Loading);

    // A city with a failed forecast still names the place.
    const HttpResponse berlin = json(QJsonObject{{"latitude", 52.52}, {"longitude", 13.4}, {"city", "Berlin"}});
    w.service.refresh();
    // This forecast answer arrives, but its "current" is a text and not an object, so it counts as
    // a failed one.
    w.answer(berlin, nothing(), json(QJsonObject{{"current", "none"}}));
    EXPECT_EQ(published, (QStringList{"place", "status"}));
    EXPECT_EQ(w.service.status(), WeatherStatus::Unavailable);

    published.clear();
    w.service.refresh();
    w.answer(berlin, nothing(), json(forecast(4)));
    // The city is the same as before, so its signal is not repeated. The single status signal also
    // shows that a refresh does not pass through Loading again; the status goes straight from
    // Unavailable to Loaded.
    EXPECT_EQ(published, (QStringList{"weather", "status"}));
    EXPECT_EQ(w.service.status(), WeatherStatus::Loaded);
    ASSERT_TRUE(w.service.weather());
    EXPECT_EQ(w.service.weather()->temp, 4);
    EXPECT_EQ(w.service.weatherValue().value<Weather>(), *w.service.weather());

    // Later failures, and a place without a city, keep the record, the status and the place.
    published.clear();
    w.service.refresh();
    w.answer(nothing(), nothing(), nothing());
    w.service.refresh();
    w.answer(json(QJsonObject{{"latitude", 1}, {"longitude", 2}}), nothing(), nothing());
    EXPECT_TRUE(published.isEmpty());
    EXPECT_EQ(w.service.status(), WeatherStatus::Loaded);
    EXPECT_EQ(w.service.placeNameValue(), "Berlin");
    EXPECT_EQ(w.service.weather()->temp, 4);
}

TEST(WeatherService, AnOlderRefreshAnsweringLateIsDropped)
{
    Weatherman w;
    w.service.refresh(); // request 0
    w.service.refresh(); // request 1
    // Answering the newer position first makes the service send its forecast request, which
    // becomes request 2. Only after that forecast is published does the older position arrive.
    w.http.reply(1, json(QJsonObject{{"latitude", 2}, {"longitude", 2}, {"city", "Newer"}}));
    w.http.reply(2, json(forecast(20)));
    w.http.reply(0, json(QJsonObject{{"latitude", 1}, {"longitude", 1}, {"city", "Older"}}));
    EXPECT_EQ(w.http.sent().size(), 3); // the older one asks no forecast after a newer one published
    // Nothing should be open by now. If the older refresh had asked for a forecast after all, it
    // would be answered with 10 here and the temperature check would fail.
    w.answer(nothing(), nothing(), json(forecast(10)));
    EXPECT_EQ(w.service.placeNameValue(), "Newer");
    EXPECT_EQ(w.service.weather()->temp, 20);
}

TEST(WeatherService, RefreshesOnAStaleStartAndEveryFifteenMinutesWhileWatched)
{
    Weatherman w;
    // A refresh begins with one request to this host, so the count equals the number of refreshes.
    const auto geoRequests = [&] { return int(w.hostsAsked().count("geo.test")); };
    const HttpResponse here = json(QJsonObject{{"latitude", 1}, {"longitude", 2}});

    // Failures leave no fetch time: every start refreshes again.
    w.service.start();
    w.answer(nothing(), nothing(), nothing());
    w.service.stop();
    w.service.start();
    EXPECT_EQ(geoRequests(), 2);
    // The answer comes without time having passed since the start, so the fetch and the timer
    // begin at the same moment. The 600 and 300 seconds advanced below therefore add up to exactly
    // 900 for both.
    w.answer(here, nothing(), json(forecast(5)));
    EXPECT_EQ(w.service.status(), WeatherStatus::Loaded);

    // Fresh: a second watcher refreshes nothing; the timer does at 15 minutes.
    w.time.advance(600);
    // The token counts as a watcher for as long as it is held, next to the one from start(), which
    // makes two.
    WatchToken second = w.service.watch();
    EXPECT_EQ(geoRequests(), 2);
    EXPECT_EQ(w.service.watchers(), 2);
    w.time.advance(300);
    EXPECT_EQ(geoRequests(), 3);
    w.answer(here, nothing(), json(forecast(6)));

    // The last watcher stops the timer; a start 15 minutes after the last success refreshes at once.
    second.reset();
    w.service.stop();
    // A stop without a matching start must not take the count below zero, or the next start would
    // not count as the first watcher.
    w.service.stop();
    EXPECT_EQ(w.service.watchers(), 0);
    EXPECT_FALSE(w.service.isTimerRunning());
    EXPECT_EQ(w.time.pendingCount(), 0);
    // The last success was at the timer's refresh, and no time has passed since. At 899 seconds
    // the record is still fresh and a start asks nothing; the extra second below brings it to 900,
    // and the next start refreshes.
    w.time.advance(899);
    w.service.start();
    EXPECT_EQ(geoRequests(), 3);
    w.service.stop();
    w.time.advance(1);
    w.service.start();
    EXPECT_EQ(geoRequests(), 4);
}

TEST(WeatherService, AsksTheServicesExactlyOverTheWire)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // One server plays all three services and tells them apart by path. The first answer is
    // refused, which forces the fallback, so all three request forms go over the wire in a single
    // refresh.
    server.setHandler([](const FakeHttpServer::Request &request) {
        FakeHttpServer::Reply reply;
        if (request.target == "/")
            reply.body = R"({"success": false})";
        else if (request.target == "/v1/ip/geo.json")
            reply.body = R"({"latitude": "52.52", "longitude": "-0.1", "city": "Somewhere"})";
        else
            reply.body = QJsonDocument(forecast(21.5, 2)).toJson();
        return reply;
    });
    NetworkHttpClient http(QtScheduler::shared());
    ManualScheduler time;
    // Only the HTTP client runs on real time here. The service keeps the manual clock, so no timed
    // refresh can add a fourth request.
    WeatherService service(http, {server.url("/"), server.url("/"), server.url("/")}, time, time);
    service.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == WeatherStatus::Loaded; }, 10000));
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[2].target,
              "/v1/forecast?latitude=52.52&longitude=-0.1&current=temperature_2m%2Cweather_code&hourly=temperature_2m"
              "&daily=temperature_2m_max%2Ctemperature_2m_min&timezone=auto&forecast_days=2");
    EXPECT_EQ(service.weather()->temp, 22);
    EXPECT_EQ(service.weather()->condition, "Partly cloudy");
    EXPECT_EQ(service.placeNameValue(), "Somewhere");

    // Time-outs: 10 s to locate, the forecast the platform's 60 s; no header is added.
    Weatherman w;
    w.service.refresh();
    // 0.1 + 0.2 needs 17 significant digits to survive as text, and 1e-7 checks that a small
    // coordinate may be written with an exponent. The first service fails so that the fallback's
    // address can be checked too: its "/base/" must stay in front of the path.
    w.answer(nothing(), json(QJsonObject{{"latitude", 0.1 + 0.2}, {"longitude", 1e-7}}), nothing());
    ASSERT_EQ(w.http.sent().size(), 3);
    EXPECT_EQ(w.http.sent()[0].request.timeoutSeconds, 10);
    EXPECT_EQ(w.http.sent()[1].request.timeoutSeconds, 10);
    EXPECT_EQ(w.http.sent()[1].request.url.path(), "/base/v1/ip/geo.json");
    EXPECT_EQ(w.http.sent()[2].request.timeoutSeconds, 60);
    EXPECT_TRUE(w.http.sent()[2].request.headers.isEmpty());
    const QUrlQuery query(w.http.sent()[2].request.url);
    EXPECT_EQ(query.queryItemValue("latitude"), "0.30000000000000004"); // reads back as the same double
    EXPECT_EQ(query.queryItemValue("longitude"), "1e-07");
}

TEST(WeatherService, FollowsRedirectsElsewhereAndReadsOnlyKilobytes)
{
    // Place and forecast carry no secret: another host or port may answer them.
    RedirectTargets targets([](const FakeHttpServer::Request &request) {
        FakeHttpServer::Reply reply;
        reply.body = request.target == "/" ? QByteArray(R"({"latitude": 1, "longitude": 2, "city": "Elsewhere"})")
                                           : QJsonDocument(forecast(5)).toJson();
        return reply;
    });
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    NetworkHttpClient http(QtScheduler::shared());
    ManualScheduler time;
    for (const int status : RedirectTargets::statuses) {
        for (const QUrl &elsewhere : targets.elsewhere(QStringLiteral("/"))) {
            SCOPED_TRACE(std::to_string(status) + " " + elsewhere.toString().toStdString());
            // Resolving the requested path and query against the target address changes only host
            // and port, so the target server sees the same request. The handler refers to the loop
            // variables and is replaced on the next pass, or after the loop before another request
            // is sent.
            server.setHandler([&](const FakeHttpServer::Request &request) {
                return FakeHttpServer::redirect(status, elsewhere.resolved(QUrl::fromEncoded(request.target)));
            });
            // A new service for each target starts out as Loading. One kept from the pass before
            // would already be Loaded, and the wait below would end without any answer.
            WeatherService service(http, {server.url("/"), server.url("/"), server.url("/")}, time, time);
            service.refresh();
            ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == WeatherStatus::Loaded; }, 10000));
            EXPECT_EQ(service.placeNameValue(), "Elsewhere");
            EXPECT_EQ(service.weather()->temp, 5);
        }
    }

    // A place answer of megabytes is not read (the fallback's is); a city is one line.
    server.setHandler([](const FakeHttpServer::Request &request) {
        FakeHttpServer::Reply reply;
        if (request.target == "/")
            reply.body = R"({"latitude": 1, "longitude": 2, "city": ")" + QByteArray(9'000'000, 'c') + "\"}";
        else if (request.target == "/v1/ip/geo.json")
            reply.body = R"({"latitude": 1, "longitude": 2, "city": "San\nJos)" + QByteArray(10'000, 'e') + "\"}";
        else
            reply.body = QJsonDocument(forecast(5)).toJson();
        return reply;
    });
    WeatherService service(http, {server.url("/"), server.url("/"), server.url("/")}, time, time);
    service.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == WeatherStatus::Loaded; }, 10000));
    // The line break has become a space, and the name is cut to the limit with the ellipsis
    // counted in: 7 characters for "San Jos", the limit less 8 of "e", and 1 for the ellipsis add
    // up to exactly maxPlaceNameLength.
    EXPECT_EQ(service.placeNameValue(), QStringLiteral("San Jos")
                                            + QString(WeatherAnswers::maxPlaceNameLength - 8, QLatin1Char('e'))
                                            + QChar(0x2026));
}
