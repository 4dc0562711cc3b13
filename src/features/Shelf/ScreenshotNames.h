#pragma once

#include <QString>

// Whether a file name looks like what the desktop's screenshot tools write: an image whose
// name starts with the tool's word for a screenshot (GNOME, KDE, Xfce and their translations).
namespace ScreenshotNames {
bool matches(const QString &fileName);
}
