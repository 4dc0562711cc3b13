#pragma once
// A shelf tile and the "Grab all" pill over the program's features, for the tests that drag them
// out: offscreen, and on a real X server.

#include "CatalogFeatures.h"
#include "ManualScheduler.h"
#include "QuickViewHarness.h"

struct ShelfDragHost {
    // `more` goes into the host beside the tile ("tile") and the pill ("grabAll").
    ::testing::AssertionResult load(const QByteArray &more = {})
    {
        features.features.installInto(ui.view.engine());
        return ui.loadHost(R"(
Item {
    width: 400; height: 300
    ShelfItemView { objectName: "tile"; x: 20; y: 20; width: 80; itemId: "none"; name: "notes.txt" }
    GrabAllPill { objectName: "grabAll"; x: 150; y: 20 }
)" + more + "\n}\n");
    }

    ManualScheduler time;
    CatalogFeatures features{time};
    QuickViewHarness ui;
};
