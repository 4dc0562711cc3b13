/*
 * Builds the shell text for the agent's hooks: short quoted commands, and two whole sh scripts
 * filled in from templates. The first script leaves a request file and, for a permission request,
 * polls for the answer file; the second removes the files of a question. Their file names must
 * match those ApprovalsFolder uses, as the files are the only channel between the two sides.
 */
#include "HookScripts.h"

#include <QList>
#include <utility>

// Nothing can be escaped inside single quotes in sh, so each quote closes the string, adds an
// escaped quote and reopens it: a'b becomes 'a'\''b'. Empty text becomes '', which still counts as
// one argument.
QString HookScripts::shellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString HookScripts::scriptCommand(const QString &scriptPath)
{
    return QStringLiteral("sh ") + shellQuote(scriptPath);
}

QString HookScripts::eventsCommand(const QString &supportFolder)
{
    const QString folder = shellQuote(supportFolder);
    const QString file = shellQuote(supportFolder + QStringLiteral("/claude-events.jsonl"));
    // Both paths go in with one arg() call, so a "%2" in the folder's name is not replaced in
    // turn. The else branch reads the payload to its end, so the agent does not write into a
    // closed pipe.
    return QStringLiteral(
               "umask 077; if [ -d %1 ]; then { printf '%s ' \"$(date +%s)\"; cat; echo; } 2>/dev/null >> %2; "
               "else cat > /dev/null; fi; true")
        .arg(folder, file);
}

namespace {
// Shared by both scripts: the payload's text fields are matched, not parsed (no JSON tool can
// be assumed on the agent's machine), and an id is used in a file name only when it is plain.
const char kPrelude[] = R"(umask 077
LC_ALL=C
export LC_ALL
DIR=@DIR@

field() {
    printf '%s' "$payload" | sed -n "s/.*\"$1\"[ ]*:[ ]*\"\([^\"]*\)\".*/\1/p"
}
valid_id() {
    case $1 in ''|*[!A-Za-z0-9_-]*) return 1 ;; esac
    [ ${#1} -le 128 ]
}
)";

// The request is written to a .tmp file and renamed, so a reader of the .json name does not meet
// half a payload. With the default limit, a heartbeat stamped 1000 counts as alive at 1030 but not
// at 1031. Passes take longer than their 0.1 s sleep, so the clock is checked as well as the
// count. In the walk up /proc, the text after the last ") " starts with state and parent: "42 (sh)
// S 17" moves on to 17. If no ancestor qualifies, the .pid file is left empty.
const char kPre[] = R"(#!/bin/sh
# Halyn's PreToolUse hook. It leaves the request in Halyn's approvals folder and, for a
# permission request, waits for Halyn's answer. Whenever Halyn does not answer (not running,
# asleep, too slow), a permission request gets "ask" and a question silence, so the agent asks
# in its own terminal.
@PRELUDE@HB="$DIR/heartbeat"
ASK='@ASK@'

alive() {
    [ -f "$HB" ] || return 1
    m=$(stat -c %Y "$HB" 2>/dev/null) || m=0
    [ $(( $(date +%s) - ${m:-0} )) -le @ALIVE@ ]
}
give_up() {
    [ "$tool" = AskUserQuestion ] || printf '%s' "$ASK"
    exit 0
}

payload=$(cat)
tool=$(field tool_name)
mode=$(field permission_mode)
# Other modes follow the agent's own rules; questions are shown in every mode.
[ "$tool" = AskUserQuestion ] || [ "$mode" = default ] || exit 0
alive || give_up
id=$(field tool_use_id)
valid_id "$id" || give_up
mkdir -p "$DIR" 2>/dev/null
REQ="$DIR/pending-$id.json"
{ printf '%s' "$payload" > "$REQ.tmp"; } 2>/dev/null && mv -f "$REQ.tmp" "$REQ" 2>/dev/null

if [ "$tool" = AskUserQuestion ]; then
    # The agent's process: the first ancestor above this hook that is not a shell.
    p=$PPID
    n=0
    agent=
    while [ -n "$p" ] && [ "$p" -gt 1 ] && [ $n -lt 12 ]; do
        s=$(cat "/proc/$p/stat" 2>/dev/null) || break
        comm=${s#*\(}
        comm=${comm%\)*}
        case $comm in
            sh|dash|bash|zsh|ksh|mksh|fish|tcsh|csh|busybox) ;;
            *) agent=$p; break ;;
        esac
        set -- ${s##*\) }
        p=$2
        n=$((n + 1))
    done
    { printf '%s' "$agent" > "$DIR/pending-$id.pid"; } 2>/dev/null
    exit 0
fi

RESP="$DIR/resp-$id"
start=$(date +%s)
i=0
while [ $i -lt @PASSES@ ]; do
    if [ -f "$RESP" ]; then
        out=$(cat "$RESP" 2>/dev/null)
        rm -f "$RESP" "$REQ"
        if [ -n "$out" ]; then printf '%s' "$out"; else printf '%s' "$ASK"; fi
        exit 0
    fi
    alive || break
    [ $(( $(date +%s) - start )) -lt @WAIT@ ] || break
    sleep 0.1
    i=$((i + 1))
done
rm -f "$REQ"
printf '%s' "$ASK"
exit 0
)";

// An id that is empty, over 128 characters or not made of letters, digits, "_" and "-" ends the
// script before rm builds a path from it. Files already gone are no error.
const char kPost[] = R"(#!/bin/sh
# Halyn's PostToolUse hook for questions: the agent ran the question, so it was answered in
# the terminal and Halyn's copy of it goes.
@PRELUDE@payload=$(cat)
id=$(field tool_use_id)
valid_id "$id" || exit 0
rm -f "$DIR/pending-$id.json" "$DIR/pending-$id.pid"
exit 0
)";

// The folder goes in last, so nothing in its name is taken for a placeholder.
QByteArray fill(const char *tmpl, const QString &folder, const QList<std::pair<QString, QString>> &values = {})
{
    QString text = QString::fromUtf8(tmpl);
    // Must come before the folder is filled in, because the prelude brings the @DIR@ placeholder
    // with it.
    text.replace(QLatin1String("@PRELUDE@"), QString::fromUtf8(kPrelude));
    for (const auto &[key, value] : values)
        text.replace(key, value);
    text.replace(QLatin1String("@DIR@"), HookScripts::shellQuote(folder));
    return text.toUtf8();
}
}

QByteArray HookScripts::preToolUse(const QString &approvalsFolder, const Limits &limits)
{
    // The template puts @ASK@ between single quotes without escaping, so askDecision must not
    // contain a single quote.
    return fill(kPre, approvalsFolder,
                {{QStringLiteral("@ASK@"), QString::fromLatin1(askDecision)},
                 {QStringLiteral("@ALIVE@"), QString::number(limits.aliveSeconds)},
                 {QStringLiteral("@WAIT@"), QString::number(limits.waitSeconds)},
                 {QStringLiteral("@PASSES@"), QString::number(limits.passes)}});
}

QByteArray HookScripts::postToolUse(const QString &approvalsFolder)
{
    return fill(kPost, approvalsFolder);
}
