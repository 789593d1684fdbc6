#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each fuzz target for a short fixed time.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./scripts/install-deps.sh

jobs="$(nproc)"
fuzz_seconds="${FUZZ_SECONDS:-10}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

echo "== unit tests (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300

if ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets (${fuzz_seconds}s each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARIN_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs"
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name="$(basename "$target")"
    corpus="build-fuzz/corpus/$name"
    rm -rf "$corpus" && mkdir -p "$corpus"
    seeder="build-fuzz/fuzz/seed_${name#fuzz_}"
    [ -x "$seeder" ] && "$seeder" "$corpus"
    echo "-- $name"
    "$target" "$corpus" -max_total_time="$fuzz_seconds" -print_final_stats=0 \
      -artifact_prefix="build-fuzz/$name-" 2>"build-fuzz/$name.log" || {
        tail -n 60 "build-fuzz/$name.log"; echo "FAILED: $name"; exit 1; }
  done
fi
echo "== all tests passed"
