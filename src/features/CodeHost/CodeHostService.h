#pragma once

#include "UrlOpener.h"

#include "CodeHostMonitor.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class UrlOpener;

// What the code-hosting module is built over: it makes the module's monitor for each visit
// (a new list, no last fetch) and opens pull-request pages in the browser.
class CodeHostService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    CodeHostService(CodeHostMonitor::Environment environment, UrlOpener &opener, QObject *parent = nullptr);
    static CodeHostService *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<CodeHostService>(engine);
    }

    std::unique_ptr<CodeHostMonitor> makeMonitor() const;
    // http and https only.
    bool openPage(const QUrl &url, OpenDone done = {}) const;

private:
    CodeHostMonitor::Environment m_environment;
    UrlOpener &m_opener;
};
