/*
 * Lists the icon names in the order Lucide::all() holds them.
 */
#include "LucideCatalogue.h"

QStringList LucideCatalogue::names() const
{
    QStringList list;
    for (const Lucide::Member &member : Lucide::all())
        list.append(member.name);
    return list;
}
