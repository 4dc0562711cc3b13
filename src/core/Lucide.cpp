/*
 * Expands the one list HALYN_LUCIDE_MEMBERS twice: into an accessor per icon that returns its
 * paths, and into the table all() returns, so the two cannot name different icons. The lists are
 * function statics, built on first use and kept, so returned references stay valid.
 */
#include "Lucide.h"

#define HALYN_LUCIDE_DEFINE(name, ...)                                                                                 \
    const QStringList &Lucide::name()                                                                                  \
    {                                                                                                                  \
        static const QStringList paths = {__VA_ARGS__};                                                                \
        return paths;                                                                                                  \
    }
HALYN_LUCIDE_MEMBERS(HALYN_LUCIDE_DEFINE)
#undef HALYN_LUCIDE_DEFINE

const QList<Lucide::Member> &Lucide::all()
{
#define HALYN_LUCIDE_ENTRY(name, ...) {QStringLiteral(#name), Lucide::name()},
    static const QList<Member> members = {HALYN_LUCIDE_MEMBERS(HALYN_LUCIDE_ENTRY)};
#undef HALYN_LUCIDE_ENTRY
    return members;
}
