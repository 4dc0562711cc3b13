#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "RemindersStore.h"
#include "Views.h"

#include <QPointer>

// The Home dashboard's tiles of this feature; the catalog registers them.
inline HomeTile todosTile(RemindersStore &reminders)
{
    HomeTile tile{QStringLiteral("todos"), QT_TRANSLATE_NOOP("DashboardWidget", "Tasks"), Lucide::checklist(),
                  NotchTab::Todo, Views::url(QStringLiteral("todo"), QStringLiteral("TodosTile"))};
    // Started only when its folder is already usable: the board never asks for access.
    tile.shown = [store = QPointer<RemindersStore>(&reminders)] {
        if (store && store->access() != RemindersStore::Access::Granted && store->sourceAccessGranted())
            store->start();
    };
    return tile;
}

inline HomeTile notesTile()
{
    return {QStringLiteral("notes"), QT_TRANSLATE_NOOP("DashboardWidget", "Notes"), Lucide::note(), NotchTab::Notes,
            Views::url(QStringLiteral("notes"), QStringLiteral("NotesTile"))};
}
