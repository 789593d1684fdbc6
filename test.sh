#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded tests under ThreadSanitizer, and each fuzz target for
# a short fixed time.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./scripts/install-deps.sh

jobs="$(nproc)"
fuzz_seconds="${FUZZ_SECONDS:-10}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# intercept_tls_get_addr=0: the leak check at exit otherwise follows the dynamic TLS blocks it
# recorded, and after GL's driver libraries come and go one of them can be stale, which crashes
# the check itself ("Tracer caught signal 11") in about one GL test process in ten.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

phase_start=$SECONDS
phase_done() { echo "   ($(( SECONDS - phase_start ))s)"; phase_start=$SECONDS; }

echo "== unit tests (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARIN_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300
phase_done

# The tests that run threads against each other: the API lock, the file-access thread, the
# library's end and the sync primitives. The first race reported stops the run.
threaded_tests="ApiLock.*:ManualResetEvent.*:ThreadIds.*:ThreadJoin.*:PlainFiles.*"
threaded_tests+=":DataFileFunctions.*:LibraryLifecycle.*:NativeFiles.*:PlainFileLog.*:*PlainFileModes.*"
threaded_tests+=":ArchiveFiles.*:FileStreams.*:HeadlessLibrary.*"
threaded_tests+=":LoopbackNetwork.*:Sockets.*:HttpDownloads.*"
threaded_tests+=":SdlSoundDevice.*"
threaded_tests+=":ApiLockPump.*:MainWindowTest.*:SdlLibrary.*"
threaded_tests+=":MovieStream.*:MovieTest.*:CountingMovieTest.*"
threaded_tests+=":InputDevices*"
echo "== threaded tests (ThreadSanitizer)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVARIN_TSAN=ON -DKELVARIN_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target platform_tests media_tests
for suite in platform_tests media_tests; do
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "build-tsan/tests/$suite" --gtest_filter="$threaded_tests" --gtest_brief=1
done
phase_done

if ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets (${fuzz_seconds}s each)"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARIN_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs"
  # One target per processor at a time; the first failure is shown and fails the run.
  fuzz_one() {
    target="$1"
    name="$(basename "$target")"
    corpus="build-fuzz/corpus/$name"
    rm -rf "$corpus" && mkdir -p "$corpus"
    seeder="build-fuzz/fuzz/seed_${name#fuzz_}"
    if [ -x "$seeder" ]; then "$seeder" "$corpus" >/dev/null; fi
    # An input that takes seconds or eats memory is a finding, not a slow run.
    if "$target" "$corpus" -max_total_time="$fuzz_seconds" -timeout=5 -rss_limit_mb=2048 \
         -print_final_stats=0 -artifact_prefix="build-fuzz/$name-" 2>"build-fuzz/$name.log"; then
      echo "-- $name"
    else
      tail -n 60 "build-fuzz/$name.log"; echo "FAILED: $name"; return 1
    fi
  }
  export -f fuzz_one
  export fuzz_seconds
  fuzz_jobs=$(( jobs < 8 ? jobs : 8 ))
  ls build-fuzz/fuzz/fuzz_* | xargs -P "$fuzz_jobs" -I{} bash -c 'fuzz_one "$@" || exit 255' _ {}
  phase_done
fi
echo "== all tests passed"
