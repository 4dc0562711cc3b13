#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// A wing view as the posting feature describes it: a QML file and the initial properties to
// create it with (typically the feature's model object). The closed notch loads it; nothing
// else looks inside.
struct WingView {
    QUrl source;
    QVariantMap properties;
};

// One notice for the closed notch. Posting the same id again replaces it in place.
struct LiveActivity {
    QString id;
    // Higher comes first in the rotation.
    int priority = 0;
    // Points of each wing beside the notch while this notice is shown.
    double wingWidth = 0;
    WingView leading;
    WingView trailing;
    // Run when the closed notch is tapped while this notice is shown; empty: the tap opens the
    // panel. An action that cannot do what the tap offers (a link nothing opens) calls
    // `openPanel`, at once or later, so the tap still opens the panel, where the notice's feature
    // says why.
    std::function<void(std::function<void()> openPanel)> onTap;
};
