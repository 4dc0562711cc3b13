#!/usr/bin/env bash
# qmllint-clean.sh <qmllint> <import folder> <file>…: fails on any message qmllint prints
# for the files (its warnings include unresolved imports and types).
set -u
lint=$1
imports=$2
shift 2
out=$("$lint" -I "$imports" "$@" 2>&1)
status=$?
if [ -n "$out" ] || [ "$status" -ne 0 ]; then
    printf '%s\n' "$out"
    echo "qmllint: $(grep -c 'Warning:' <<<"$out") warnings, exit status $status"
    exit 1
fi
