/*
 * Stands in for seven C library calls that remove or rename files by defining functions of the
 * same names. Each hands its paths to note(), which keeps them while watching is on and the caller
 * is the watched thread, then forwards to the next definition found by dlsym. watch() picks the
 * thread and empties the list; seen() ends the watch and returns what was gathered.
 */
#include "MainThreadFileChanges.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>

namespace {
std::atomic<bool> watching{false};
pthread_t watched;
std::mutex mutex;
std::vector<std::string> noted;

void note(const char *call, const char *path, const char *to = nullptr)
{
    // The acquire pairs with the release in watch(), so a thread that reads true also sees
    // `watched` set. Calls from other threads leave here without taking the lock.
    if (!watching.load(std::memory_order_acquire) || !pthread_equal(pthread_self(), watched))
        return;
    std::string line = std::string(call) + ' ' + (path ? path : "");
    if (to)
        line += std::string(" ") + to;
    const std::lock_guard lock(mutex);
    noted.push_back(std::move(line));
}

// The C library's own function of that name (or the next one a sanitizer put in between).
template <typename Function>
Function next(const char *name)
{
    // RTLD_NEXT starts the search after this object; a default look-up could find the wrapper
    // itself and recurse without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}

void MainThreadFileChanges::watch()
{
    const std::lock_guard lock(mutex);
    noted.clear();
    watched = pthread_self();
    watching.store(true, std::memory_order_release);
}

QStringList MainThreadFileChanges::seen()
{
    // Ends the watch before reading. The list itself is kept until the next watch().
    watching.store(false, std::memory_order_release);
    const std::lock_guard lock(mutex);
    QStringList calls;
    for (const std::string &line : noted)
        calls << QString::fromStdString(line);
    return calls;
}

// The C library declares these noexcept in C++ (__THROW); so must what takes their place.
extern "C" {
int unlink(const char *path) noexcept
{
    static const auto real = next<int (*)(const char *)>("unlink");
    // Noted ahead of the real call, so a failing call is listed too and errno reaches the caller
    // as the real call left it.
    note("unlink", path);
    return real(path);
}

int unlinkat(int folder, const char *path, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char *, int)>("unlinkat");
    // The path is noted as given: one relative to `folder` stays relative in the list.
    note("unlinkat", path);
    return real(folder, path, flags);
}

int rmdir(const char *path) noexcept
{
    static const auto real = next<int (*)(const char *)>("rmdir");
    note("rmdir", path);
    return real(path);
}

int remove(const char *path) noexcept
{
    static const auto real = next<int (*)(const char *)>("remove");
    note("remove", path);
    return real(path);
}

int rename(const char *from, const char *to) noexcept
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    note("rename", from, to);
    return real(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    note("renameat", from, to);
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags) noexcept
{
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    note("renameat2", from, to);
    return real(fromFolder, from, toFolder, to, flags);
}
}
