#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/) and runs each in turn; every benchmark
# ends with a line "RESULT name=... value=... baseline=... ratio=...".
# Usage: bench/run.sh [name...]     (default: all)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZVZ_BENCH_BUILD_DIR:-$root/build-bench}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZVZ_BUILD_TESTS=OFF -DZVZ_BUILD_BENCH=ON -DZVZ_BUILD_FUZZ=OFF
fi
# Reconfigures when a CMakeLists.txt changed, so that a new benchmark is listed.
ninja -C "$build" build.ninja >/dev/null

if [ $# -gt 0 ]; then
  names=("$@")
else
  mapfile -t names < "$build/bench_targets.txt"
fi
ninja -C "$build" -j 2 "${names[@]}"
for name in "${names[@]}"; do
  echo "== $name"
  "$build/bench/$name"
done
