#!/usr/bin/env bash
# Runs a command of this checkout inside a fresh Debian 12 root, as root, so that a package the
# machine happens to have cannot stand in for one scripts/setup.sh forgot.
#   fresh-root.sh [command [args…]]     default: scripts/test.sh
#   fresh-root.sh --bootstrap           only make the pristine root, if there is none yet
#   fresh-root.sh --rebuild             bootstrap the pristine root anew
#   fresh-root.sh --mirror              print the Debian and security archives it would use
# The pristine root (debootstrap, minbase bookworm) is made once per machine and kept in
# $HALYN_FRESH_ROOT_DIR (default /var/cache/halyn-fresh-root). Each run works on an overlay of
# it that is thrown away afterwards, gets the committed checkout (git archive HEAD) in
# /root/halyn, this machine's apt archive cache and ccache folder, and runs the command there
# with a clean environment. Every mount lives in a private mount namespace and is undone on
# exit, also on failure, interruption or time-out.
# Environment: HALYN_FRESH_ROOT_DIR, HALYN_APT_CACHE (default /var/cache/apt/archives),
# HALYN_DEBIAN_MIRROR (default: the first archive in this machine's apt sources that serves
# bookworm main), HALYN_DEBIAN_SECURITY (default: the first that serves bookworm-security main,
# else the mirror's address with "-security"), HALYN_APT_ETC (where the apt sources are read,
# default /etc/apt), CCACHE_DIR; HALYN_JOBS and the locale are passed on.
# Exit status: the command's, or 90 when no fresh root can be had on this machine (among the
# reasons: no Debian archive in the apt sources and no HALYN_DEBIAN_MIRROR).
set -euo pipefail

dir=${HALYN_FRESH_ROOT_DIR:-/var/cache/halyn-fresh-root}
mirror=${HALYN_DEBIAN_MIRROR:-}
security=${HALYN_DEBIAN_SECURITY:-}
apt_etc=${HALYN_APT_ETC:-/etc/apt}
base=$dir/base
apt_cache=${HALYN_APT_CACHE:-/var/cache/apt/archives}
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

say() { echo "fresh-root: $*" >&2; }
# The exit status when no fresh root can be had here (no debootstrap, mirror or mount rights).
unavailable=90

# The archive URIs of one apt sources file that serve Debian's suite `suite` with its main
# component, in order: one-line entries ("deb [option=value …] uri suite component…") or, with
# deb822=1, stanzas of "Field: value" lines (values go on over indented lines) split by blank
# lines. Only what debootstrap fetches from (http, https, file) and only an archive whose key,
# when one is named, is Debian's own; deb-src, comments and "Enabled: no" stanzas are passed over.
read_sources_awk='
function has(list, word,   n, i, parts) {
  n = split(list, parts, /[[:space:]]+/)
  for (i = 1; i <= n; i++) if (parts[i] == word) return 1
  return 0
}
function offer(uri) {
  sub(/\/+$/, "", uri)
  if (uri ~ /^(https?:\/\/|file:\/)[^[:space:]]+$/ && (key == "" || key ~ /debian-archive-keyring/)) print uri
}
function stanza(   n, i, list) {
  if (has(types, "deb") && has(suites, suite) && has(components, "main") && tolower(enabled) != "no") {
    n = split(uris, list, /[[:space:]]+/)
    for (i = 1; i <= n; i++) if (list[i] != "") offer(list[i])
  }
  types = uris = suites = components = enabled = key = field = ""
}
!deb822 {
  sub(/#.*/, "")
  key = ""
  line = $0
  if (match(line, /\[[^]]*\]/)) {
    options = substr(line, RSTART + 1, RLENGTH - 2)
    line = substr(line, 1, RSTART - 1) " " substr(line, RSTART + RLENGTH)
    if (match(options, /signed-by=[^[:space:]]+/)) key = substr(options, RSTART, RLENGTH)
  }
  n = split(line, f, /[[:space:]]+/)
  i = f[1] == "" ? 2 : 1
  if (f[i] != "deb") next
  components = ""
  for (c = i + 3; c <= n; c++) components = components " " f[c]
  if (f[i + 2] == suite && has(components, "main")) offer(f[i + 1])
  next
}
/^[[:space:]]*#/ { next }
/^[[:space:]]*$/ { stanza(); next }
/^[[:space:]]/ { if (field == "signed-by") key = key " " $0; next }
{
  colon = index($0, ":")
  if (colon == 0) next
  field = tolower(substr($0, 1, colon - 1))
  value = substr($0, colon + 1)
  gsub(/^[[:space:]]+|[[:space:]]+$/, "", value)
  if (field == "types") types = value
  else if (field == "uris") uris = value
  else if (field == "suites") suites = value
  else if (field == "components") components = value
  else if (field == "enabled") enabled = value
  else if (field == "signed-by") key = value
}
END { if (deb822) stanza() }
'

# The first archive in the machine's apt sources that serves the suite with its main component:
# sources.list, then sources.list.d's *.list and *.sources files in name order, as apt reads them.
apt_source_uri() {
  local suite=$1 file
  {
    [ -f "$apt_etc/sources.list" ] && awk -v suite="$suite" -v deb822=0 "$read_sources_awk" "$apt_etc/sources.list"
    for file in "$apt_etc"/sources.list.d/*; do
      [ -f "$file" ] || continue
      case $file in
        *.list) awk -v suite="$suite" -v deb822=0 "$read_sources_awk" "$file" ;;
        *.sources) awk -v suite="$suite" -v deb822=1 "$read_sources_awk" "$file" ;;
      esac
    done
  } 2>/dev/null | head -n 1 || true
}

# The archives the root is made from: the environment's, else the machine's apt sources'.
find_archives() {
  [ -n "$mirror" ] || mirror=$(apt_source_uri bookworm)
  if [ -z "$mirror" ]; then
    say "no archive serving Debian bookworm main in this machine's apt sources ($apt_etc/sources.list, $apt_etc/sources.list.d/*.list and *.sources): set HALYN_DEBIAN_MIRROR"
    return 1
  fi
  [ -n "$security" ] || security=$(apt_source_uri bookworm-security)
  [ -n "$security" ] || security=${mirror}-security
}

# The processes whose root is the given folder: whatever a command left running there (a sound
# server, a bus) would keep the namespace and its mounts alive.
stop_processes_in() {
  local root=$1 pid round
  for round in 1 2 3 4 5 6 7 8 9 10; do
    local pids=()
    for pid in $(find /proc -mindepth 2 -maxdepth 2 -name root -lname "$root" 2>/dev/null); do
      pid=${pid#/proc/}
      pids+=("${pid%/root}")
    done
    [ ${#pids[@]} -eq 0 ] && return 0
    if [ "$round" -lt 5 ]; then kill -TERM "${pids[@]}" 2>/dev/null || true
    else kill -KILL "${pids[@]}" 2>/dev/null || true; fi
    sleep 0.5
  done
  say "processes still running in $root: ${pids[*]}"
}

# Inside the private mount namespace: mount the root's file systems, run, undo.
inside() {
  local root=$1 ccache=$2 work=$3
  shift 3
  undo() {
    trap '' TERM INT HUP  # a second signal (time-outs signal the whole group) must not cut this short
    stop_processes_in "$root"
    if mountpoint -q "$root"; then
      umount -R "$root" 2>/dev/null || umount -R -l "$root" || say "could not unmount $root"
    fi
  }
  trap undo EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
  # A root that cannot be put together is no finding about the checkout: it exits with
  # $unavailable, which callers (.ci/run) tell apart from the command's own failure.
  # Every step checked by hand: set -e does not reach into a function called from a || list.
  assemble() {
    if [ -n "$work" ]; then
      mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/work" "$root" || return 1
    else
      mount --bind "$root" "$root" || return 1  # a copy: a mount point of its own, so one umount -R undoes all
    fi
    mount -t proc proc "$root/proc" || return 1
    mount -t sysfs sysfs "$root/sys" || return 1
    mount --bind /dev "$root/dev" || return 1
    mount --bind /dev/pts "$root/dev/pts" || return 1
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" || return 1
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp" || return 1
    mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run" || return 1
    mkdir -p "$root/run/lock" "$root/root/.cache/ccache" || return 1
    mount --bind "$ccache" "$root/root/.cache/ccache" || return 1
    mount --bind "$apt_run" "$root/var/cache/apt/archives" || return 1
    cp -L /etc/resolv.conf "$root/etc/resolv.conf" || return 1
    # debootstrap writes no /etc/hosts, so "localhost" would not resolve; an installed Debian
    # has the installer's.
    if [ ! -e "$root/etc/hosts" ]; then
      printf '%s\n' '127.0.0.1	localhost' \
        '::1     localhost ip6-localhost ip6-loopback' \
        'ff02::1 ip6-allnodes' 'ff02::2 ip6-allrouters' >"$root/etc/hosts" || return 1
    fi
    if [ -n "${tarball:-}" ]; then
      mkdir -p "$root/root/halyn" || return 1
      tar -x -C "$root/root/halyn" -f "$tarball" || return 1
    fi
  }
  assemble || { say "could not assemble the root in $root"; exit "$unavailable"; }
  local env=(HOME=/root "PATH=$path" TERM="${TERM:-dumb}" CCACHE_DIR=/root/.cache/ccache)
  # The locale too: ccache keys on it, so without it nothing compiled outside would be reused.
  local name
  for name in HALYN_JOBS LANG LC_ALL LC_CTYPE LC_MESSAGES; do
    [ -n "${!name:-}" ] && env+=("$name=${!name}")
  done
  # In the background, so that a signal reaches the traps at once.
  chroot "$root" /usr/bin/env -i "${env[@]}" /bin/bash -c 'cd "${0}" && exec "$@"' "$cwd" "$@" &
  local status=0
  wait $! || status=$?
  exit "$status"
}

bootstrap() {
  find_archives || return 1
  command -v debootstrap >/dev/null || bash "$(dirname "$0")/setup.sh" --fresh-root
  local new=$dir/base.new
  rm -rf --one-file-system "$new"
  mkdir -p "$apt_cache"
  say "bootstrapping Debian 12 (minbase) from $mirror into $base"
  debootstrap --variant=minbase --cache-dir="$apt_cache" bookworm "$new" "$mirror" >"$dir/bootstrap.log" 2>&1 \
    || { tail -n 30 "$dir/bootstrap.log" >&2; say "debootstrap failed (log: $dir/bootstrap.log)"; return 1; }
  cat >"$new/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
  # A throw-away root: no services start on install, and dpkg need not sync every file.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod 755 "$new/usr/sbin/policy-rc.d"
  echo force-unsafe-io >"$new/etc/dpkg/dpkg.cfg.d/halyn-unsafe-io"
  # Up to date, as a new machine is after its installation.
  apt_run=$apt_cache cwd=/ unshare --mount --propagation private -- \
    bash "$0" --inside "$new" "$ccache" "" /bin/sh -c \
    'export DEBIAN_FRONTEND=noninteractive; apt-get update -qq && apt-get dist-upgrade -y -qq' \
    >>"$dir/bootstrap.log" 2>&1 \
    || { tail -n 30 "$dir/bootstrap.log" >&2; say "updating the new root failed"; return 1; }
  touch "$new/.halyn-fresh-root"
  rm -rf --one-file-system "$base"
  mv "$new" "$base"
  say "pristine root ready in $base"
}

if [ "${1:-}" = --inside ]; then
  shift
  export apt_run cwd tarball
  inside "$@"
fi

if [ "${1:-}" = --mirror ]; then
  find_archives || exit "$unavailable"
  printf '%s\n%s\n' "$mirror" "$security"
  exit 0
fi

[ "$(id -u)" -eq 0 ] || { say "must run as root (debootstrap, chroot and mounts)"; exit 1; }
repo=$(cd "$(dirname "$0")/.." && pwd)
ccache=${CCACHE_DIR:-}
if [ -z "$ccache" ] && command -v ccache >/dev/null; then ccache=$(ccache -k cache_dir); fi
ccache=${ccache:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
mkdir -p "$dir" "$ccache"

{
  flock 9
  [ "${1:-}" = --rebuild ] && rm -f "$base/.halyn-fresh-root"
  [ -f "$base/.halyn-fresh-root" ] || bootstrap || exit "$unavailable"
} 9>"$dir/lock"
case "${1:-}" in --bootstrap|--rebuild) exit 0 ;; esac
[ $# -gt 0 ] || set -- scripts/test.sh

# A run killed outright (SIGKILL) takes its mounts along, but leaves its folder: the next one
# removes the folders no running run holds.
for old in "$dir"/run.*; do
  [ -d "$old" ] || continue
  exec 8>>"$old/lock" || continue
  flock -n 8 && rm -rf --one-file-system "$old"
  exec 8>&-
done
run=$(mktemp -d "$dir/run.XXXXXX")
exec 8>"$run/lock"
flock 8
child=
finish() {
  local status=$?
  trap - EXIT
  trap '' TERM INT HUP
  if [ -n "$child" ] && kill -0 "$child" 2>/dev/null; then
    kill -TERM "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  stop_processes_in "$run/root"
  exec 8>&-
  rm -rf --one-file-system "$run"
  exit "$status"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

mkdir -p "$run/root" "$run/upper" "$run/work" "$run/apt/partial"
# The run's own archive folder, filled with links to the cache: apt there locks and cleans only
# that, not the machine's own; what it downloads goes into the cache afterwards.
find "$apt_cache" -maxdepth 1 -name '*.deb' -exec ln -t "$run/apt" {} + 2>/dev/null || true
git -C "$repo" archive --format=tar -o "$run/checkout.tar" HEAD
unshare --mount --propagation private -- true \
  || { say "no private mount namespace here (unshare --mount failed)"; exit "$unavailable"; }
work=$run
if ! unshare --mount --propagation private -- \
     mount -t overlay overlay -o "lowerdir=$base,upperdir=$run/upper,workdir=$run/work" "$run/root"; then
  say "no overlay file system here: copying the root instead"
  cp -a "$base/." "$run/root/"
  work=
fi
say "running $* in a fresh root ($run)"
status=0
apt_run=$run/apt cwd=/root/halyn tarball=$run/checkout.tar \
  unshare --mount --propagation private -- bash "$0" --inside "$run/root" "$ccache" "$work" "$@" &
child=$!
wait "$child" || status=$?
child=
find "$run/apt" -maxdepth 1 -name '*.deb' -links 1 -exec ln -t "$apt_cache" {} + 2>/dev/null || true
exit "$status"
