/*
 * Describes the capture menu as plain data: the rows for a recording state, the ordered steps
 * behind a row's command, and the button's help text. Nothing here runs a step or keeps state, so
 * the rows and help text have to be asked for again when recording starts or stops.
 */
#include "CaptureMenu.h"

#include <QCoreApplication>

QList<CaptureMenu::Row> CaptureMenu::rows(bool isRecording)
{
    QList<Row> list = {
        {Command::screenshot, QCoreApplication::translate("CaptureMenu", "Screenshot"), QStringLiteral("cam"), false,
         false},
        {Command::regionScreenshot, QCoreApplication::translate("CaptureMenu", "Region Screenshot"),
         QStringLiteral("scan"), false, false},
    };
    // Both variants carry the tint and the divider, so the menu has three rows in either state and
    // only the last one changes.
    if (isRecording)
        list.append({Command::stopRecording, QCoreApplication::translate("CaptureMenu", "Stop Recording"),
                     QStringLiteral("stop"), true, true});
    else
        list.append({Command::recordScreen, QCoreApplication::translate("CaptureMenu", "Record Screen"),
                     QStringLiteral("record"), true, true});
    return list;
}

QList<CaptureMenu::Step> CaptureMenu::steps(Command command)
{
    switch (command) {
    case Command::screenshot:
        return {Step::closeMenu, Step::closePanel, Step::runScreenshot};
    case Command::regionScreenshot:
        return {Step::closeMenu, Step::closePanel, Step::runRegionScreenshot};
    case Command::recordScreen:
        return {Step::closeMenu, Step::closePanel, Step::toggleRecording};
    case Command::stopRecording:
        return {Step::closeMenu, Step::stopRecording};
    }
    // Reached only for a value outside the enumerators; the empty list then means that nothing
    // runs, not even closing the menu.
    return {};
}

QString CaptureMenu::buttonHelp(bool isRecording)
{
    return isRecording ? QCoreApplication::translate("CaptureMenu", "Recording\u2026 click to manage")
                       : QCoreApplication::translate("CaptureMenu", "Screenshot & screen recording");
}
