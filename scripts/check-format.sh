#!/usr/bin/env bash
# Fails when a C++ file under src/, tests/, tools/ or fuzz/ differs from what clang-format
# makes of it with the project's .clang-format, and names the files. `--fix` rewrites them.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(command -v clang-format-14 || command -v clang-format)
mode=(--dry-run -Werror)
[ "${1:-}" = --fix ] && mode=(-i)
find src tests tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 \
  | xargs -0 -P"$(nproc)" -n 40 "$tool" "${mode[@]}" 2>&1 | grep -o '^[^:]*\.\(cpp\|h\):' | sort -u \
  | sed 's/:$//' > /tmp/halyn-format.$$ || true
if [ -s /tmp/halyn-format.$$ ]; then
  echo "Not in the project's style (scripts/check-format.sh --fix rewrites them):"
  sed 's/^/  /' /tmp/halyn-format.$$
  rm -f /tmp/halyn-format.$$
  exit 1
fi
rm -f /tmp/halyn-format.$$
