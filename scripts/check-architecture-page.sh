#!/usr/bin/env bash
# Keeps docs/architecture.md short and true to the tests: at most 300 lines; every rule (a "- "
# bullet) says what keeps it, "(kept by …)", "(check: …)" or "(no automatic check: …)"; and every
# name in backticks inside "(kept by …)" or "(check: …)" still exists: a test (`Suite.Name`, a
# whole suite `Suite.*`, an add_test name, a tst_ target) or a file of the tree (`scripts/x.sh`).
# Usage: check-architecture-page.sh [page] [source root]
set -uo pipefail
root=${2:-$(cd "$(dirname "$0")/.." && pwd)}
page=${1:-$root/docs/architecture.md}
limit=300
problems=()

lines=$(wc -l <"$page")
[ "$lines" -le "$limit" ] || problems+=("the page has $lines lines, more than $limit: move local detail into its folder's README.md")

# What the tests answer to under ctest: gtest cases and their suites, add_test names, test targets.
known=$(mktemp)
trap 'rm -f "$known"' EXIT
{
  grep -rhoE '^\s*(TEST|TEST_F|TEST_P)\(\s*\w+\s*,\s*\w+' "$root/tests" | sed -E 's/^\s*\w+\(\s*//; s/\s*,\s*/./; p; s/\..*//'
  grep -rhoE 'add_test\(NAME\s+[^ )]+' "$root/tests" | sed -E 's/add_test\(NAME\s+//'
  grep -rhoE 'halyn_test\(\s*\w+' "$root/tests" | sed -E 's/halyn_test\(\s*//'
} | sort -u >"$known"

# Each bullet is a "- " line and the indented lines that continue it. Prints a problem for a
# bullet that names no keeper, and "cite <name>" for each name in its keeper clauses.
found=$(awk '
  function flush(   rest, clause, name) {
    if (b == "") return
    if (b !~ /\((kept by|check:|no automatic check)/) {
      print "problem a rule names nothing that keeps it: " substr(b, 1, 100) "…"
    }
    rest = b
    while (match(rest, /\((kept by|check:)[^)]*\)/)) {
      clause = substr(rest, RSTART, RLENGTH)
      rest = substr(rest, RSTART + RLENGTH)
      while (match(clause, /`[^`]+`/)) {
        print "cite " substr(clause, RSTART + 1, RLENGTH - 2)
        clause = substr(clause, RSTART + RLENGTH)
      }
    }
    b = ""
  }
  /^```/ { fence = !fence; flush(); next }
  fence { next }
  /^- / { flush(); b = $0; next }
  /^  +[^ ]/ && b != "" { sub(/^ +/, " "); b = b $0; next }
  { flush() }
  END { flush() }
' "$page")

while IFS= read -r line; do
  case $line in
  "problem "*) problems+=("${line#problem }") ;;
  "cite "*)
    name=${line#cite }
    case $name in
    *.\*) ok=$(awk -v prefix="${name%\*}" 'index($0, prefix) == 1 { print 1; exit }' "$known") ;;
    */* | .* | *.sh | *.cmake | *.txt | *.cpp | *.h) ok=$([ -e "$root/${name%% *}" ] && echo 1) ;;
    *) ok=$(grep -cxF -- "$name" "$known") ;;
    esac
    [ "${ok:-0}" != 0 ] || problems+=("\`$name\` is cited as a check but no test or file has that name")
    ;;
  esac
done <<<"$found"

if [ ${#problems[@]} -gt 0 ]; then
  echo "docs/architecture.md:"
  printf '  %s\n' "${problems[@]}"
  exit 1
fi
