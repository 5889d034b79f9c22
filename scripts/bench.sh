#!/usr/bin/env bash
# Runs every benchmark program once.
set -euo pipefail
cd "$(dirname "$0")/.."
for b in build/default/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
echo "== update_bench.sh"
bash scripts/update_bench.sh
