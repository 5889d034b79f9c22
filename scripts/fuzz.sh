#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 60) each.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${FUZZ_SECONDS:-60}
for f in build/fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  echo "== $(basename "$f")"
  corpus=build/fuzz/corpus/$(basename "$f"); mkdir -p "$corpus"
  "$f" -max_total_time="$secs" "$corpus"
done
