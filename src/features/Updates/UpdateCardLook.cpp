/*
 * Maps the state of the updater to what the update card displays: icon, colours, texts and the
 * control on offer. The mapping depends on its arguments alone, so the card can be worked out
 * afresh whenever one of them changes. A separate function places the moving segment of the
 * progress bar for a given time.
 */
#include "UpdateCardLook.h"

#include "DS.h"
#include "Lucide.h"

#include <QCoreApplication>

#include <cmath>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("UpdateCard", text);
}
}

UpdateCardLook UpdateCardLook::of(UpdateStatus status, const QString &offered, bool hasNotes, const QString &installed,
                                  Controller controller)
{
    // The values set here suit the idle card; a case below overrides only what differs, and other
    // members keep their defaults.
    UpdateCardLook look;
    look.tint = Qt::white;
    look.icon = Lucide::refresh();
    look.tone = DS::textSecondary();
    switch (status) {
    case UpdateStatus::Idle:
        look.title = tr("Halyn %1").arg(installed);
        if (controller.present) {
            look.subtitle = tr("You're on the latest checked build");
            look.control = UpdateControl::Check;
            look.controlText = tr("Check");
        } else {
            look.subtitle = tr("Updates come through your package manager");
        }
        break;
    case UpdateStatus::Checking:
        look.title = tr("Checking for updates…");
        look.subtitle = tr("Halyn %1").arg(installed);
        break;
    case UpdateStatus::UpToDate:
        look.icon = Lucide::check();
        look.tone = DS::batteryGreen();
        look.filled = true;
        look.tint = DS::batteryGreen();
        look.title = tr("Halyn is up to date");
        look.subtitle = tr("Version %1 · checked just now").arg(installed);
        if (controller.present)
            look.control = UpdateControl::Refresh;
        break;
    case UpdateStatus::Available:
        look.icon = Lucide::download();
        look.tone = blue();
        look.tint = blue();
        look.title = tr("Update available");
        look.badge = true;
        // A controller that installs gets the install button whether or not there are notes.
        // Otherwise the notes button appears only when there are notes to open.
        if (controller.installs) {
            look.subtitle = tr("Version %1 · ready to install").arg(offered);
            look.control = UpdateControl::UpdateNow;
            look.controlText = tr("Update Now");
        } else {
            look.subtitle = tr("Version %1 · update with your package manager").arg(offered);
            if (hasNotes) {
                look.control = UpdateControl::ReleaseNotes;
                look.controlText = tr("Release Notes");
            }
        }
        break;
    case UpdateStatus::Updating:
        look.icon = Lucide::download();
        look.tone = blue();
        look.tint = blue();
        look.title = tr("Downloading update…");
        look.subtitle = tr("Halyn will relaunch when it's ready");
        look.progress = true;
        break;
    }
    return look;
}

double IndeterminateBar::offset(double time, double width)
{
    if (!std::isfinite(time) || !std::isfinite(width) || width <= 0)
        return 0;
    // Swings the sine from -1..1 to 0..1 and scales it by the room the segment leaves free, so it
    // stays inside the bar. At time 0 it sits in the middle of its travel, at about 0.92 it
    // reaches the far end, and a full swing takes about 3.7.
    return (std::sin(1.7 * time) * 0.5 + 0.5) * (width - segmentShare * width);
}
