#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

// Motion takes its curve and length from the design tokens (DS's springs, `micro`, `moduleSwitch`,
// the accent's crossfade), so the panel moves as one thing. A view draws its own curve only where
// the movement shows something else: a fill that tracks progress, a pulse, a one-shot ripple,
// sweep or fade. Those views are named here, by file, with why.
namespace {

const QMap<QString, QString> &ownCurves()
{
    static const QMap<QString, QString> files{
        {QStringLiteral("AccentSweep.qml"), QStringLiteral("a light sweep that plays once")},
        {QStringLiteral("DeviceBatteryBar.qml"), QStringLiteral("the charging bolt's pulse")},
        {QStringLiteral("DownloadRing.qml"), QStringLiteral("a progress fill")},
        {QStringLiteral("FlickIndicator.qml"), QStringLiteral("the scroll bar's fade-out")},
        {QStringLiteral("GaugeRing.qml"), QStringLiteral("a gauge's fill")},
        {QStringLiteral("PlayButton.qml"), QStringLiteral("the 50 ms press and the ripple")},
        {QStringLiteral("RecordingActivityLeading.qml"), QStringLiteral("the recording dot's blink")},
        {QStringLiteral("ScreenTimeView.qml"), QStringLiteral("the donut's fill")},
        {QStringLiteral("TimerRunningFace.qml"), QStringLiteral("the countdown ring, linear as time")},
    };
    return files;
}

// "<file>:<line>: <first line>" for each animation under `root` that sets its own curve or runs
// linear by leaving the curve out; one that takes an `easing:` object (a token) passes.
QStringList ownCurveAnimations(const QString &root)
{
    static const QRegularExpression start(
        QStringLiteral(R"(\b(Number|Color|Rotation|Property|Vector3d)Animation\s*\{)"));
    static const QRegularExpression otherKinds(QStringLiteral(R"(\b(Spring|Smoothed)Animation\s*\{)"));
    static const QRegularExpression token(QStringLiteral(R"(\beasing\s*:)"));
    static const QRegularExpression timed(QStringLiteral(R"(\bduration\s*:)"));
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        const auto where = [&](qsizetype at) {
            const qsizetype line = text.left(at).count(u'\n') + 1;
            const qsizetype end = text.indexOf(u'\n', at);
            return QStringLiteral("%1:%2: %3")
                .arg(path.mid(root.size()))
                .arg(line)
                .arg(text.mid(at, end < 0 ? -1 : end - at).trimmed());
        };
        for (auto m = otherKinds.globalMatch(text); m.hasNext();)
            found << where(m.next().capturedStart());
        for (auto m = start.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            // The block up to its closing brace; nested blocks are rare and count as its own.
            qsizetype depth = 0, end = match.capturedEnd() - 1;
            for (; end < text.size(); ++end) {
                if (text.at(end) == u'{')
                    ++depth;
                else if (text.at(end) == u'}' && --depth == 0)
                    break;
            }
            const QString block = text.mid(match.capturedStart(), end - match.capturedStart());
            // A step whose curve and length are set from script is judged by its file.
            const bool ownCurve = !block.contains(token) && (block.contains(timed) || block.contains(u"easing."));
            if (ownCurve || block.contains(QStringLiteral("easing.")))
                found << where(match.capturedStart());
        }
    }
    found.sort();
    return found;
}

}

TEST(ViewMotion, AnimationsTakeTheirCurveFromTheDesignTokens)
{
    const QString root = QStringLiteral(HALYN_SOURCE_DIR "/src/ui/");
    QStringList unexplained;
    QSet<QString> used;
    for (const QString &line : ownCurveAnimations(root)) {
        const QString name = QFileInfo(line.section(u':', 0, 0)).fileName();
        if (ownCurves().contains(name))
            used.insert(name);
        else
            unexplained << line;
    }
    EXPECT_TRUE(unexplained.isEmpty())
        << "take the curve from DS (openSpring, tabSpring, micro, moduleSwitch, Accent.crossfade):\n"
        << unexplained.join(u'\n').toStdString();
    // A file that no longer draws its own curve leaves the list.
    for (auto it = ownCurves().cbegin(); it != ownCurves().cend(); ++it)
        EXPECT_TRUE(used.contains(it.key())) << it.key().toStdString() << " (" << it.value().toStdString() << ")";
}

TEST(ViewMotion, TheCheckFindsAHandMadeCurve)
{
    QTemporaryDir views;
    QFile file(views.filePath(QStringLiteral("Probe.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Item {\n"
               "    Behavior on x { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }\n"
               "    Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }\n"
               "    Behavior on opacity { NumberAnimation { duration: 200 } }\n"
               "    NumberAnimation {\n"
               "        property: \"contentY\"\n"
               "        duration: 350\n"
               "        easing.type: Easing.InOutQuad\n"
               "    }\n"
               "    ColorAnimation { id: set_from_script }\n"
               "    SpringAnimation { spring: 2 }\n"
               "}\n");
    file.close();
    EXPECT_EQ(
        ownCurveAnimations(views.path() + QLatin1Char('/')),
        (QStringList{QStringLiteral("Probe.qml:11: SpringAnimation { spring: 2 }"),
                     QStringLiteral("Probe.qml:3: NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }"),
                     QStringLiteral("Probe.qml:4: NumberAnimation { duration: 200 } }"),
                     QStringLiteral("Probe.qml:5: NumberAnimation {")}));
}
