#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Installs a Debian package the user agreed to (an Apertium language pair). The program's is
// PackageKitInstaller on the system bus; tests and the gallery use a fake.
class PackageInstaller {
public:
    enum class Outcome { Installed, NotAuthorized, Failed, Cancelled, Absent };
    struct Result {
        Outcome outcome = Outcome::Failed;
        // What went wrong, in the package system's words ("" when it said nothing).
        QString details;
    };
    virtual ~PackageInstaller() = default;

    // Whether an installer is there to ask; `done` once on the main thread, not after `context` died.
    virtual void probe(QObject *context, std::function<void(bool available)> done) = 0;
    // Installs one package. The install runs on whether or not `context` lives; `progress`
    // (0–100) and `done` reach it only while it does.
    virtual void install(const QString &package, QObject *context, std::function<void(int percent)> progress,
                         std::function<void(Result)> done) = 0;
};
