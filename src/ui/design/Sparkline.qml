import QtQuick
import Halyn

// A line chart of a short series with a translucent area under it, filling its frame.
// `domain`: [lo, hi] for a fixed scale, or undefined for the series' own range.
SparklineItem {
    property var domain: undefined
    readonly property bool fixedScale: domain !== undefined && domain !== null
    hasDomain: fixedScale
    domainMin: fixedScale ? domain[0] : 0
    domainMax: fixedScale ? domain[1] : 1
    color: DS.textPrimary
    lineWidth: 1.3
}
