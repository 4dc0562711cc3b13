#pragma once

#include <QList>
#include <QString>

// The open panel's screenshot and recording menu: which rows it shows and what each does.
namespace CaptureMenu {

enum class Command { screenshot, regionScreenshot, recordScreen, stopRecording };

// One effect of a row, run in list order.
enum class Step { closeMenu, closePanel, runScreenshot, runRegionScreenshot, toggleRecording, stopRecording };

struct Row {
    Command command;
    QString title;
    // Member name of the icon in the Lucide catalogue.
    QString glyph;
    // Tinted recording red rather than secondary text.
    bool recordingTint = false;
    // A divider precedes the row.
    bool dividerBefore = false;

    bool operator==(const Row &) const = default;
};

// The card's rows in order; the last one follows the recording state.
QList<Row> rows(bool isRecording);

// The menu closes first. Every capture also closes the panel before the capture service is
// asked, so the panel is out of the picture when the tool starts; stopping a recording leaves
// the panel open.
QList<Step> steps(Command command);

// Help text of the header's capture button.
QString buttonHelp(bool isRecording);

}
