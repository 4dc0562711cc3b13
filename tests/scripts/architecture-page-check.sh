#!/usr/bin/env bash
# check-architecture-page.sh over pages and a small tree written here: what passes, and each way
# a page goes stale (a test renamed, a rule with no keeper, a page grown too long) fails and says so.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/tests/a" "$work/scripts"
cat >"$work/tests/a/FooTest.cpp" <<'CPP'
TEST_F(Foo, KeepsIt)
{
}
TEST(Baz, Quux) {}
CPP
cat >"$work/tests/CMakeLists.txt" <<'CMAKE'
halyn_test(tst_a SOURCES a/FooTest.cpp)
add_test(NAME Build.EveryThing COMMAND true)
  add_test(NAME Gallery.Scene.${shard} COMMAND true)
add_test(NAME CrashSafety COMMAND true)
CMAKE
touch "$work/scripts/tool.sh"

good='# Page
Intro text with `vm.height` and no keeper, which is fine outside a bullet.

- A rule kept by a case (kept by `Foo.KeepsIt`).
- A rule on `vm.height` kept by suites and names that wrap (kept by `Baz.*`, `Gallery.Scene.*`,
  `Build.EveryThing`, `CrashSafety`, `tst_a`, `Foo`; the rest: review).
- A rule kept by a script (check: `scripts/tool.sh --flag`).
- A rule nothing keeps yet (no automatic check: review).
```
- not a rule: a line of a code block
```'

# check <name> <expected status> <text expected in the output, or ""> — on $work/page.md
check() {
  local name=$1 status=$2 expected=$3 out rc=0
  out=$(bash "$script" "$work/page.md" "$work" 2>&1) || rc=$?
  if [ "$rc" != "$status" ] || ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL $name: status $rc (wanted $status), printed:"
    printf '%s\n' "$out"
    [ -z "$expected" ] || echo "wanted it to say: $expected"
    failures=$((failures + 1))
  fi
}

printf '%s\n' "$good" >"$work/page.md"
check "a true page" 0 ""

printf '%s\n- A rule (kept by `Foo.Gone`, `Foo.KeepsIt`).\n' "$good" >"$work/page.md"
check "a renamed test" 1 '`Foo.Gone` is cited'

printf '%s\n- A rule (kept by `oo.*`).\n' "$good" >"$work/page.md"
check "a suite prefix that only sits inside a name" 1 '`oo.*` is cited'

printf '%s\n- A rule (check: `scripts/gone.sh`).\n' "$good" >"$work/page.md"
check "a script that went" 1 '`scripts/gone.sh` is cited'

printf '%s\n- A rule that says nothing of what keeps it,\n  over two lines.\n' "$good" >"$work/page.md"
check "a rule with no keeper" 1 "a rule names nothing that keeps it: - A rule that says nothing"

{ printf '%s\n' "$good"; for i in $(seq 300); do echo "line $i"; done; } >"$work/page.md"
check "a page past 300 lines" 1 "more than 300"

[ "$failures" = 0 ] || exit 1
