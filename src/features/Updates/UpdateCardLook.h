#pragma once

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace UpdateStatusEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(UpdateStatus)
enum class UpdateStatus { Available, Idle, Checking, UpToDate, Updating };
Q_ENUM_NS(UpdateStatus)
}
using UpdateStatus = UpdateStatusEnum::UpdateStatus;

// The one action the software-update card offers.
namespace UpdateControlEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(UpdateControl)
enum class UpdateControl {
    None,
    // The "Check" pill.
    Check,
    // The round refresh button ("Check for updates").
    Refresh,
    // The gradient "Update Now": only a controller that installs.
    UpdateNow,
    // The gradient "Release Notes": the release's page, when the feed gave one.
    ReleaseNotes,
};
Q_ENUM_NS(UpdateControl)
}
using UpdateControl = UpdateControlEnum::UpdateControl;

// What the software-update card shows for a status: its tile, texts, action and tint, decided
// here so the card only draws.
struct UpdateCardLook {
    Q_GADGET
    QML_VALUE_TYPE(updateCardLook)
    Q_PROPERTY(QStringList icon MEMBER icon)
    Q_PROPERTY(QColor tone MEMBER tone)
    Q_PROPERTY(bool filled MEMBER filled)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool badge MEMBER badge)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(UpdateControlEnum::UpdateControl control MEMBER control)
    Q_PROPERTY(QString controlText MEMBER controlText)
    Q_PROPERTY(QColor tint MEMBER tint)
    Q_PROPERTY(bool progress MEMBER progress)

public:
    // What the checker's controller can do.
    struct Controller {
        bool present = false;
        bool installs = false;
    };

    // The card's blue (tile, tint, buttons, badge) and the gradient's lower end.
    static QColor blue() { return QColor(120, 170, 235); }
    static QColor blueDeep() { return QColor(90, 140, 210); }

    QStringList icon;
    QColor tone;
    bool filled = false;
    QString title;
    // The "NEW" badge after the title.
    bool badge = false;
    // Wraps onto further lines where the card is too narrow for it.
    QString subtitle;
    UpdateControl control = UpdateControl::None;
    QString controlText;
    QColor tint;
    // The sweeping bar under the row (the card then has no control).
    bool progress = false;

    // `offered` is the available release's version, `hasNotes` whether it came with a page.
    static UpdateCardLook of(UpdateStatus status, const QString &offered, bool hasNotes, const QString &installed,
                             Controller controller);

    friend bool operator==(const UpdateCardLook &, const UpdateCardLook &) = default;
};
Q_DECLARE_METATYPE(UpdateCardLook)

// Where the still or sweeping segment of the card's progress bar starts, in pixels from the
// leading edge, for a track `width` wide at `time` seconds since 2001: the segment is 0.4 of the
// track and sweeps on sin(1.7 t), a cycle every 2π / 1.7 s, following the clock.
namespace IndeterminateBar {
constexpr double segmentShare = 0.4;
double offset(double time, double width);
}
