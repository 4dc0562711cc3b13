#!/usr/bin/env bash
# Renders every name `halyn-gallery --list` prints (each scene and each scene:variant) and fails
# on the first that does not draw cleanly; a scene that draws but paints outside its frame
# (status 4) is named, and the run goes on so every such scene of the shard is listed. With
# <shard> <shards>, only every shards-th name, starting at the shard-th, so ctest can run the
# shards side by side.
#   render-all.sh /path/to/halyn-gallery [<shard> <shards>]
set -euo pipefail
gallery=$1
shard=${2:-0}
shards=${3:-1}
names=$("$gallery" --list) || { echo "halyn-gallery --list failed" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
i=0
overflowing=()
for name in $names; do
    if [ $((i % shards)) = "$shard" ]; then
        status=0
        "$gallery" "$name" "$out/$name.png" --scale 1 >/dev/null || status=$?
        if [ "$status" = 4 ]; then
            overflowing+=("$name")
        elif [ "$status" != 0 ]; then
            echo "$name failed (status $status)" >&2
            exit 1
        fi
    fi
    i=$((i + 1))
done
if [ ${#overflowing[@]} -gt 0 ]; then
    echo "painted outside their frame: ${overflowing[*]}" >&2
    exit 1
fi
