#include "CaptureMenu.h"

QList<CaptureMenu::Row> CaptureMenu::rows(bool isRecording)
{
    QList<Row> list = {
        {Command::screenshot, QStringLiteral("Screenshot"), QStringLiteral("cam"), false, false},
        {Command::regionScreenshot, QStringLiteral("Region Screenshot"), QStringLiteral("scan"), false, false},
    };
    if (isRecording)
        list.append({Command::stopRecording, QStringLiteral("Stop Recording"), QStringLiteral("stop"), true, true});
    else
        list.append({Command::recordScreen, QStringLiteral("Record Screen"), QStringLiteral("record"), true, true});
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
    return {};
}

QString CaptureMenu::buttonHelp(bool isRecording)
{
    return isRecording ? QStringLiteral("Recording\u2026 click to manage")
                       : QStringLiteral("Screenshot & screen recording");
}
