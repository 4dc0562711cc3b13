#!/usr/bin/env bash
# No task is lost, on real vdir task folders: a "Clear completed" on a full disk or with a
# read-only ~/.config/Halyn removes nothing (the tasks stay in their list); one that a quit or a
# kill -9 cuts short, its unlinks held at a gate as on a stuck home (unlink-gate: the test looks at
# the folder, then lets ten through), leaves every task a file or a trash record with its item,
# and the program puts each back byte for byte; after the kill the
# next start finishes the removal (a file changed since stays) and Restore writes no second file
# of a task a sync brought back; a task typed on a full disk comes back to the add bar, and is
# added once when there is room; one typed into a read-only list is named in the log and is
# still in the add bar when the panel opens again.
#   task-safety.sh /path/to/halyn /path/to/unlink-gate.so
#     (run as root: it mounts, in a mount namespace of its own (unshare -m), on its own X server
#     with a window manager (with-xvfb.sh --wm) and its own session bus (dbus-run-session), each
#     of which it starts itself; run by anyone else it says why it cannot and exits 77, a skip)
#   TASK_SAFETY_CASES="full read-only quit kill add read-only-list"   the cases to run (all by default)
# The set-up (a small tmpfs home, filled up; a read-only config folder; task files; the check
# that every task is kept) is in functions, for other cases on the same disks.
set -euo pipefail
halyn=$1
gate=$2

# Before unshare, which a user who is not root may not call either.
if [ "$(id -u)" != 0 ]; then
    echo "TaskSafety skipped: mounting a small or read-only file system needs root (CI runs as root)"
    exit 77
fi
if [ -z "${TASK_SAFETY_SESSION:-}" ]; then
    TASK_SAFETY_SESSION=1 exec unshare -m "$(dirname "$0")/../testsupport/with-xvfb.sh" --wm \
        dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/../testsupport/halyn-session.sh"

[ "$(readlink /proc/self/ns/mnt)" != "$(readlink /proc/1/ns/mnt)" ] \
    || fail "the mounts must stay in a private namespace (unshare -m)"

trap 'session_unmount; session_cleanup' EXIT

# --- Disks -----------------------------------------------------------------------------------

# Moves the data and configuration folders (the task lists and defaults.json) onto one small
# tmpfs, the home's disk from now on; halyn's log stays outside.
small_home() {
    local disk=$home/disk
    mkdir -p "$disk"
    mount -t tmpfs -o size=${1:-4m},mode=700 tmpfs "$disk" || fail "cannot mount a tmpfs on $disk"
    session_mounts+=("$disk")
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    cp -a "$XDG_DATA_HOME" "$disk/data"
    cp -a "$XDG_CONFIG_HOME" "$disk/config"
    export XDG_DATA_HOME=$disk/data XDG_CONFIG_HOME=$disk/config
}
# Fills the home's disk to the last byte, and gives the room back.
fill_disk() {
    dd if=/dev/zero of="$home/disk/filler" bs=4k 2>/dev/null || true
    # The last blocks: a write of a few bytes must fail too.
    dd if=/dev/zero of="$home/disk/filler2" bs=1 2>/dev/null || true
}
free_disk() { rm -f "$home/disk/filler" "$home/disk/filler2"; }
# Makes a folder read-only (a bind mount of itself), and writable again: ~/.config/Halyn, or a
# list's folder as a sync tool's read-only folder.
read_only() {
    mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" || fail "cannot make $1 read-only"
    session_mounts+=("$1")
    touch "$1/probe" 2>/dev/null && fail "$1 is still writable"
    return 0
}
writable() {
    umount "$1" || fail "cannot unmount the read-only $1"
    session_mounts=("${session_mounts[@]/"$1"/}")
}
read_only_config() { read_only "$XDG_CONFIG_HOME/Halyn"; }
writable_config() { writable "$XDG_CONFIG_HOME/Halyn"; }

# --- Tasks -----------------------------------------------------------------------------------

list_dir() { echo "$XDG_DATA_HOME/Halyn/Reminders/work"; }
# $1 tasks in the list "Work", completed an hour ago as todoman leaves them (a date-only due,
# a folded description); copies kept in $home/originals to compare with.
make_tasks() {
    local list i done_at
    list=$(list_dir)
    rm -rf "$list" "$home/originals"
    mkdir -p -m 700 "$XDG_DATA_HOME/Halyn" "$XDG_DATA_HOME/Halyn/Reminders" "$list" "$home/originals"
    printf 'Work\n' >"$list/displayname"
    done_at=$(date -u -d '1 hour ago' +%Y%m%dT%H%M%SZ)
    for ((i = 1; i <= $1; i++)); do
        printf '%s\r\n' "BEGIN:VCALENDAR" "VERSION:2.0" "PRODID:-//todoman//EN" "BEGIN:VTODO" \
            "UID:task-$i@example.org" "DTSTAMP:20261201T080000Z" "SUMMARY:Task $i" \
            "DESCRIPTION:What task $i is about\\, with a line long enough to be folded over t" \
            " wo lines as other clients write it." \
            "DUE;VALUE=DATE:20261218" "STATUS:COMPLETED" "COMPLETED:$done_at" "PERCENT-COMPLETE:100" \
            "END:VTODO" "END:VCALENDAR" >"$home/originals/task-$i.ics"
    done
    # One process for them all: a process apiece is seconds on a loaded machine.
    cp "$home/originals"/*.ics "$list/"
    task_count=$1
}
files_left() { find "$(list_dir)" -name '*.ics' | wc -l; }

started() {
    start_halyn "$halyn"
    await_panel closed
}
# Waits (20 s at most) until halyn shows "$1" (its tasks, and its trash records; "*" for any).
await_tasks() {
    local now
    for _ in $(seq 400); do
        now=$(ask tasks)
        # shellcheck disable=SC2053 # a pattern
        [[ "$now" == $1 ]] && return 0
        sleep 0.05
    done
    fail "halyn shows tasks and trash '$now', not '$1', $2"
}
# Marks where halyn's log is now; await_log looks only past the mark.
mark_log() { log_mark=$(wc -l <"$home/halyn.log"); }
# Waits (20 s at most) for a line of halyn's log.
await_log() {
    for _ in $(seq 400); do
        tail -n +"$((log_mark + 1))" "$home/halyn.log" | grep -qF "$1" && return 0
        sleep 0.05
    done
    fail "halyn never said '$1'"
}
quit() {
    end_by_sigterm
}

# Opens the panel on the to-do list and clicks into the add bar's field.
open_add_bar() { click_into Todo taskField; }
# Waits (10 s at most) for the add bar's field to read $1.
await_field() {
    local answer=
    for _ in $(seq 100); do
        answer=$(ask "item taskField")
        [ "$(cut -d' ' -f3- <<<"$answer")" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the add bar never read '$1' (item: $answer)"
}

# The checks run in Debian's own python3 (setup.sh's): a version manager's shim first in PATH
# (pyenv's) costs seconds of forks per call on a loaded machine.
python=/usr/bin/python3

# With halyn stopped: each task is its file, as it was, or a record of the trash in
# defaults.json whose item is that file (its UID and DESCRIPTION with it).
check_every_task_kept() {
    "$python" - "$XDG_CONFIG_HOME/Halyn/defaults.json" "$(list_dir)" "$home/originals" "$task_count" "$1" <<'EOF'
import base64, json, os, sys
defaults, folder, originals, count, when = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
records = []
if os.path.exists(defaults):
    values = json.load(open(defaults))
    if "taskTrash" in values:
        records = json.loads(base64.b64decode(values["taskTrash"]["$data"]))
kept = {}
for record in records:
    if "item" not in record:
        sys.exit(f"FAIL: {when}: the trash keeps {record.get('title')} without its item")
    kept[record.get("name")] = base64.b64decode(record["item"])
files = trashed = 0
for i in range(1, count + 1):
    name = f"task-{i}.ics"
    original = open(os.path.join(originals, name), "rb").read()
    path = os.path.join(folder, name)
    if os.path.exists(path):
        if open(path, "rb").read() != original:
            sys.exit(f"FAIL: {when}: {name} changed")
        files += 1
    elif kept.get(name) == original:
        trashed += 1
    else:
        sys.exit(f"FAIL: {when}: task {i} is gone: no file, " + ("a changed record" if name in kept else "no record"))
    if f"UID:task-{i}@example.org".encode() not in original or b"DESCRIPTION:What task" not in original:
        sys.exit(f"FAIL: the original of task {i} lacks its UID or DESCRIPTION")
print(f"{when}: {files} tasks are files, {trashed} are in the trash with their items")
EOF
}
# Started again (showing "$2": by default every file left as a task): every record is restored,
# and every task's file is back as it was.
check_restored() {
    started
    await_tasks "${2:-$(files_left) *}" "when started again after $1"
    [ "$(ask 'tasks restore-all')" = ok ] || fail "no tasks to restore"
    await_tasks "$task_count 0" "after restoring everything after $1"
    quit
    # Each original's SHA-256 checked against its file in the list, in one go.
    local wrong
    wrong=$(cd "$home/originals" && sha256sum task-*.ics | (cd "$(list_dir)" && sha256sum --check --quiet 2>&1)) \
        || fail "tasks did not come back as they were after $1: $wrong"
    echo "$1: every task came back byte for byte"
}

# With halyn stopped: the names of the tasks that are both a file and a trash record.
files_also_trashed() {
    "$python" - "$XDG_CONFIG_HOME/Halyn/defaults.json" "$(list_dir)" <<'EOF2'
import base64, json, os, sys
values = json.load(open(sys.argv[1]))
records = json.loads(base64.b64decode(values["taskTrash"]["$data"])) if "taskTrash" in values else []
for name in sorted({r.get("name") for r in records}):
    if name and os.path.exists(os.path.join(sys.argv[2], name)):
        print(name)
EOF2
}
# After a kill -9 left tasks both files and trash records: started again, halyn lets each such
# file go once, keeps the one a sync changed meanwhile (its record leaves), and Restore writes
# no second file of a task a sync brought back under another name: every task is one file.
check_finished_at_start() {
    local both changed back uids wrong
    both=$(files_also_trashed)
    [ -n "$both" ] || fail "no task is both a file and a record: the kill came after every unlink"
    echo "after the kill $(wc -l <<<"$both") tasks are both a file and a trash record"
    changed=$(head -n 1 <<<"$both")
    sed -i 's/^SUMMARY:\(.*\)\r$/SUMMARY:\1, changed\r/' "$(list_dir)/$changed"
    cp "$(list_dir)/$changed" "$home/originals/$changed"
    started
    await_tasks "1 $((task_count - 1))" "when started again after the kill (the removal finished, the changed task kept)"
    [ "$(files_left)" = 1 ] || fail "$(files_left) files are left after the start finished the removal"
    [ -f "$(list_dir)/$changed" ] || fail "the task changed since the kill went"
    echo "the start finished the removal once; the task changed since stays"
    # A sync brings a trashed task back, changed, under a name of its own.
    back=task-1.ics
    [ "$back" != "$changed" ] || back=task-2.ics
    sed 's/^SUMMARY:\(.*\)\r$/SUMMARY:\1, synced\r/' "$home/originals/$back" >"$(list_dir)/synced-$back"
    cp "$(list_dir)/synced-$back" "$home/originals/$back"
    await_tasks "2 $((task_count - 1))" "once a sync brought $back back"
    [ "$(ask 'tasks restore-all')" = ok ] || fail "no tasks to restore"
    await_tasks "$task_count 0" "after restoring everything after the kill"
    quit
    [ "$(files_left)" = "$task_count" ] || fail "$(files_left) files for $task_count tasks after Restore"
    uids=$(cat "$(list_dir)"/*.ics | grep -a '^UID:' | sort | uniq -d)
    [ -z "$uids" ] || fail "two files share a UID after Restore: $uids"
    # Each original's SHA-256 against its file (the one a sync brought back under its own name),
    # in one go: a process per task is seconds on a loaded machine.
    wrong=$(cd "$home/originals" && sha256sum task-*.ics | sed "s/  $back\$/  synced-$back/" \
        | (cd "$(list_dir)" && sha256sum --check --quiet 2>&1)) || fail "tasks are not as they should be after Restore: $wrong"
    echo "after the kill: Restore gave every task back once, no two files share a UID"
}

# Starts halyn with every unlink in the task list's folder held at the gate until the test lets
# it through (let_through) or opens the gate (open_gate); the test holds the gate's FIFOs, opened
# once halyn runs, so halyn inherits no end of them.
gated_start() {
    rm -f "$home/gate-tokens" "$home/gate-report"
    mkfifo "$home/gate-tokens" "$home/gate-report"
    LD_PRELOAD=$gate UNLINK_GATE_FOLDER=$(list_dir) UNLINK_GATE_TOKENS=$home/gate-tokens \
        UNLINK_GATE_REPORT=$home/gate-report start_halyn "$halyn"
    exec {gate_tokens}<>"$home/gate-tokens" {gate_report}<>"$home/gate-report"
    gate_line='' quitting=''
    await_panel closed
}
# The gate's next line, in gate_line (20 s at most). Before the quit no removal may come from
# the main thread (the gate never holds it).
next_gate_line() {
    read -r -t 20 -u "$gate_report" gate_line || fail "the gate heard of no removal for 20 s: $1"
    case $gate_line in
    "arrived "*" main") [ -n "${quitting:-}" ] || fail "the main thread removed a task's file: $gate_line" ;;
    "failed "*) fail "a removal failed: $gate_line" ;;
    esac
}
# Waits until the first removal waits at the gate.
await_held() {
    until [[ "$gate_line" == "arrived "* ]]; do next_gate_line "no unlink came after Clear completed"; done
}
# Lets $1 unlinks through and waits until they are done.
let_through() {
    local removed=0
    head -c "$1" /dev/zero >&"$gate_tokens"
    while ((removed < $1)); do
        next_gate_line "$removed of the $1 unlinks let through were done"
        [[ "$gate_line" == "removed "* ]] && removed=$((removed + 1))
    done
}
# Every unlink passes from now on.
open_gate() {
    exec {gate_tokens}>&-
    gate_tokens=
}
# Once halyn has ended.
close_gate() {
    [ -z "$gate_tokens" ] || open_gate
    exec {gate_report}>&-
}

# --- Cases -----------------------------------------------------------------------------------

refused_clear() {
    local what=$1 said=
    for _ in $(seq 400); do
        [ "$(files_left)" = "$task_count" ] || fail "a Clear completed $what removed task files"
        tail -n +"$((log_mark + 1))" "$home/halyn.log" | grep -qF "removed tasks stay in their lists" && said=yes && break
        sleep 0.05
    done
    [ -n "$said" ] || fail "halyn never said that the removed tasks stay in their lists"
    await_tasks "$task_count 0" "after a Clear completed $what"
    [ "$(files_left)" = "$task_count" ] || fail "a Clear completed $what removed files"
    echo "$what: Clear completed removed nothing; the tasks show in their list"
}

# The cases to run (all by default), each on its own.
cases=" ${TASK_SAFETY_CASES:-full read-only quit kill add read-only-list} "
small_home

# (1) Completed tasks cleared on a full disk.
if [[ "$cases" == *" full "* ]]; then
    make_tasks 3
    started
    await_tasks "3 0" "at the start"
    mark_log
    fill_disk
    [ "$(ask 'tasks clear-completed')" = ok ] || fail "no to-do list"
    refused_clear "on a full disk"
    free_disk
    quit
    check_every_task_kept "a full disk"
    check_restored "a full disk"
fi

# (2) With ~/.config/Halyn read-only.
if [[ "$cases" == *" read-only "* ]]; then
    make_tasks 3
    started
    await_tasks "3 0" "at the start"
    mark_log
    read_only_config
    [ "$(ask 'tasks clear-completed')" = ok ] || fail "no to-do list"
    refused_clear "with a read-only config folder"
    quit
    writable_config
    check_every_task_kept "a read-only config folder"
    check_restored "a read-only config folder"
fi

# (3) A quit, and (4) a kill -9, while Clear completed removes 50 tasks (all the trash takes at
# once: more than the pool's threads), its unlinks held at the gate: none goes until the test
# lets ten through; the quit is asked for (from the tray menu) and the kill comes while the other
# 40 wait. The quit waits for none of them: their records, marked as under way, are on disk, and
# the next start lets their files go before the trash gives every task back.
for end in quit kill; do
    [[ "$cases" == *" $end "* ]] || continue
    make_tasks 50
    gated_start
    await_tasks "50 0" "at the start"
    [ "$(ask 'tasks clear-completed')" = ok ] || fail "no to-do list"
    await_held
    [ "$(files_left)" = 50 ] || fail "$(files_left) of 50 files are left while the gate held every unlink"
    let_through 10
    [ "$(files_left)" = 40 ] || fail "$(files_left) of 50 files are left after ten unlinks"
    echo "$end with 40 of 50 files left, the other unlinks held"
    if [ "$end" = quit ]; then
        quitting=yes
        [ "$(ask 'menu Quit Halyn')" = ok ] || fail "no Quit in the tray menu"
        await_exit "Quit Halyn, 40 unlinks held"
        echo "the quit ended with $(files_left) of 50 files left, the unlinks still held"
    else
        kill -KILL "$halyn_pid"
        wait "$halyn_pid" 2>/dev/null || true
        halyn_pid=
        HALYN_PID=
    fi
    close_gate
    check_every_task_kept "a $end during Clear completed"
    if [ "$end" = kill ]; then
        check_finished_at_start
    else
        check_restored "a $end during Clear completed" "0 50"
    fi
done
# (5) A task typed on a full disk, with ~/.config/Halyn read-only: the write fails after Return
# cleared the add bar, and the text comes back to it; with room again, Return adds it once.
if [[ "$cases" == *" add "* ]]; then
    make_tasks 1
    read_only_config
    started
    await_tasks "1 0" "at the start"
    open_add_bar
    milk() { grep -l $'^SUMMARY:Milk\r$' "$(list_dir)"/*.ics 2>/dev/null | wc -l; }
    xdotool type --delay 20 "Milk"
    await_field "Milk"
    fill_disk
    mark_log
    xdotool key Return
    await_log "$(list_dir)/"
    await_field "Milk"
    [ "$(milk)" = 0 ] || fail "a task was written on a full disk"
    echo "on a full disk the typed task comes back to the add bar"
    free_disk
    xdotool key Return
    await_field ""
    await_tasks "2 0" "after the add with room again"
    quit
    writable_config
    [ "$(milk)" = 1 ] || fail "with room again the task is $(milk) files"
    echo "with room again it is added once, with ~/.config/Halyn read-only"
fi
# (6) A task typed into a read-only list: refused at once, it stays in the add bar, and still
# holds it once the panel closed (its views gone) and opened again; the log names it.
if [[ "$cases" == *" read-only-list "* ]]; then
    make_tasks 1
    read_only "$(list_dir)"
    started
    await_tasks "1 0" "at the start"
    open_add_bar
    mark_log
    xdotool type --delay 20 "Book the dentist"
    await_field "Book the dentist"
    xdotool key Return
    await_field "Book the dentist"
    xdotool key Escape
    await_panel closed
    for _ in $(seq 100); do
        [ "$(ask "item taskField")" = none ] && break
        sleep 0.1
    done
    [ "$(ask "item taskField")" = none ] || fail "the add bar is still shown once the panel closed"
    open_add_bar
    await_field "Book the dentist"
    echo "a task typed into a read-only list is in the add bar when the panel opens again"
    await_log 'the new task “Book the dentist”'
    [ "$(files_left)" = 1 ] || fail "a task was written into the read-only list"
    quit
    writable "$(list_dir)"
fi
echo "no task was lost:$cases"
