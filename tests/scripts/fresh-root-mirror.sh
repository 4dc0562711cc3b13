#!/usr/bin/env bash
# fresh-root.sh's choice of archives, read from apt sources written here (HALYN_APT_ETC): the
# first bookworm main archive in apt's own order and format, Debian's archives only, and status
# 90 with its reason when there is none.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check <name> <expected status> <expected output> — with $work/etc as the apt folder
check() {
  local name=$1 status=$2 expected=$3 out rc=0
  out=$(env -u HALYN_DEBIAN_MIRROR -u HALYN_DEBIAN_SECURITY HALYN_APT_ETC="$work/etc" \
        bash "$script" --mirror 2>"$work/stderr") || rc=$?
  if [ "$rc" != "$status" ] || [ "$out" != "$expected" ]; then
    echo "FAIL $name: status $rc (wanted $status), printed:"
    printf '%s\n' "$out"
    echo "wanted:"
    printf '%s\n' "$expected"
    cat "$work/stderr"
    failures=$((failures + 1))
  fi
}
fresh() { rm -rf "$work/etc"; mkdir -p "$work/etc/sources.list.d"; }

fresh
check "no sources" 90 ""
grep -q "no archive serving Debian bookworm main" "$work/stderr" || { echo "FAIL no reason given"; failures=$((failures + 1)); }

fresh
cat >"$work/etc/sources.list" <<'LIST'
# deb http://commented.example/debian bookworm main
deb-src http://source.example/debian bookworm main
deb http://other-suite.example/debian bullseye main
deb http://no-main.example/debian bookworm contrib
deb [arch=amd64 signed-by=/usr/share/keyrings/vendor.gpg] http://vendor.example/debian bookworm main
  deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://one.example/debian/ bookworm main contrib
deb http://two.example/debian bookworm main
deb http://one.example/debian-security bookworm-security main
LIST
check "one-line entries" 0 "http://one.example/debian
http://one.example/debian-security"

fresh
cat >"$work/etc/sources.list.d/debian.sources" <<'SOURCES'
# a comment
Types: deb-src
URIs: http://source.example/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://disabled.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: http://vendor.example/apt
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 xyz
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb deb-src
URIs: https://three.example/debian http://four.example/debian
Suites: bookworm bookworm-updates
Components: contrib main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
check "deb822 stanzas, the last without a blank line after it" 0 "https://three.example/debian
https://three.example/debian-security"

# sources.list comes first, then sources.list.d in name order, both formats.
fresh
echo "deb http://cdrom-only.example/debian bookworm-updates main" >"$work/etc/sources.list"
echo "deb http://b.example/debian bookworm main" >"$work/etc/sources.list.d/b.list"
printf 'Types: deb\nURIs: file:/srv/a-mirror/debian\nSuites: bookworm\nComponents: main\n' \
  >"$work/etc/sources.list.d/a.sources"
printf 'Types: deb\nURIs: http://c.example/sec\nSuites: bookworm-security\nComponents: main\n' \
  >"$work/etc/sources.list.d/c.sources"
echo "deb http://ignored.example/debian bookworm main" >"$work/etc/sources.list.d/0.list.disabled"
check "apt's order" 0 "file:/srv/a-mirror/debian
http://c.example/sec"

# Only schemes debootstrap fetches from.
fresh
echo "deb cdrom:[Debian 12]/ bookworm main" >"$work/etc/sources.list"
echo "deb mirror+file:/etc/apt/mirrors.txt bookworm main" >>"$work/etc/sources.list"
check "no usable scheme" 90 ""

# The environment wins.
fresh
out=$(HALYN_APT_ETC="$work/etc" HALYN_DEBIAN_MIRROR=http://given.example/debian bash "$script" --mirror 2>/dev/null)
[ "$out" = "http://given.example/debian
http://given.example/debian-security" ] || { echo "FAIL the environment's mirror: $out"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
