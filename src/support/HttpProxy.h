#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Which proxy a request goes through, as a proxy URL libcurl takes ("http://user:secret@host:3128",
// "socks5h://host:1080"); an empty text means straight to the server.
namespace HttpProxy {
// What `url`'s proxy is without asking the desktop: the proxy, or nothing when the desktop's
// settings decide (DesktopProxy). Never blocks; called on the HTTP client's own thread.
using Lookup = std::function<std::optional<QString>(const QUrl &url)>;

// 127.0.0.0/8, ::1 and "localhost" (and names under it): never sent through a proxy.
bool isLoopback(const QUrl &url);

// The proxy the environment names for `url`, read as curl, wget and most Linux programs read
// it: http_proxy for http, https_proxy for https (never http_proxy), all_proxy for either when
// its own is unset, each in lower case first, then upper case. no_proxy (NO_PROXY) lists what
// goes direct: "*" for everything, names (each covering the names under it, a leading "." or
// "*." alike), addresses and address/prefix ranges. A value without a scheme is an http proxy.
// Nothing when the environment names no proxy at all, so the desktop's settings decide.
std::optional<QString> fromEnvironment(const QProcessEnvironment &environment, const QUrl &url);

// The program's rule: loopback direct, else the environment, else nothing (the desktop decides).
Lookup system(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());
// The environment alone (loopback still direct), for tests that must not ask this machine's desktop.
Lookup environmentOnly(QProcessEnvironment environment);
}
