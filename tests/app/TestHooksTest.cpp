#include "TestHooks.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <optional>

namespace {
// Sets the environment variables a case names (nullopt: unset) and gives back what was there.
class Environment {
public:
    void set(const char *name, const std::optional<QByteArray> &value)
    {
        m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};
}

// The benchmark's local web server reaches the weather only with the hooks on, and only as an
// http(s) address with a host: a normal run never asks anyone but the build's services.
TEST(TestHooksTest, BenchWebIsHonouredOnlyWithTheHooksAndOnlyAsAnAddressWithAHost)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> hooks;
        std::optional<QByteArray> web;
        QString expected;
    };
    const QList<Case> cases{
        {"hooks on", "1", "http://127.0.0.1:40123", QStringLiteral("http://127.0.0.1:40123")},
        {"hooks on, https with a path", "1", "https://localhost:8443/stand-in/",
         QStringLiteral("https://localhost:8443/stand-in/")},
        {"hooks set but empty still count", "", "http://127.0.0.1:40123", QStringLiteral("http://127.0.0.1:40123")},
        {"hooks off", std::nullopt, "http://127.0.0.1:40123", {}},
        {"no address", "1", std::nullopt, {}},
        {"empty address", "1", "", {}},
        {"no scheme", "1", "127.0.0.1:40123", {}},
        {"relative", "1", "/v1/forecast", {}},
        {"no host", "1", "http://", {}},
        {"another scheme", "1", "file:///tmp/forecast.json", {}},
        {"not an address", "1", "http://[::1", {}},
        {"a space in the host", "1", "http://local host:40123", {}},
    };
    for (const Case &c : cases) {
        Environment environment;
        environment.set("HALYN_TEST_HOOKS", c.hooks);
        environment.set("HALYN_BENCH_WEB", c.web);
        EXPECT_EQ(TestHooks::benchWeb().toString().toStdString(), c.expected.toStdString()) << c.name;
    }
}
