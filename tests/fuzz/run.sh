#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs one of them, or each in
# turn, for the given number of seconds. Findings land in build-fuzz/artifacts/; the growing
# corpus is kept in build-fuzz/corpus/<target> between runs.
# Usage: tests/fuzz/run.sh [target|all] [seconds]     (defaults: all, 60)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ZVZ_FUZZ_BUILD_DIR:-$root/build-fuzz}"
target="${1:-all}"
seconds="${2:-60}"

if [ ! -f "$build/build.ninja" ]; then
  CXX="${CXX:-clang++-14}" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZVZ_BUILD_FUZZ=ON -DZVZ_BUILD_TESTS=OFF -DZVZ_BUILD_BENCH=OFF
fi
# Reconfigures when a CMakeLists.txt changed, so that a new target is listed.
ninja -C "$build" build.ninja >/dev/null

mapfile -t known < "$build/fuzz_targets.txt"
if [ "$target" = all ]; then
  targets=("${known[@]}")
elif printf '%s\n' "${known[@]}" | grep -qx -- "$target"; then
  targets=("$target")
else
  echo "unknown fuzz target '$target'; known: ${known[*]}" >&2
  exit 2
fi

ninja -C "$build" -j 2 "${targets[@]}"
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$corpus"
done
