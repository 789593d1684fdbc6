#!/usr/bin/env bash
# Installs what is missing, then builds the program, its tests and its fuzz targets once with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang, every object with libFuzzer's coverage
# hooks) and runs under ctest: the unit tests, the end-to-end tests of the built program and each
# fuzz target for a short fixed time. Then the threaded tests under ThreadSanitizer.
#
# Budget: the whole run, set-up included, within 10 minutes on 8 cores and 25 minutes on 2.
# TEST_SEED=N replays a run's test order (it is printed first); FUZZ_SECONDS sets each fuzz
# target's time (10 s).
set -eEuo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
# A failed step names itself on the standard error, after whatever its command printed.
step="start"
trap 'echo "test.sh: the step \"$step\" failed (status $?)" >&2' ERR

run_start=$SECONDS
phase_start=$SECONDS
# Ninja's progress lines go; its warnings and errors stay (pipefail keeps the build's status). The
# builds print them in the form the filter reads whatever NINJA_STATUS the developer has set.
. scripts/ninja-progress.sh
phase_done() { echo "   ($1: $(( SECONDS - phase_start ))s)"; phase_start=$SECONDS; }

echo "== set-up"
step="set-up"
./scripts/install-deps.sh --tests
jobs="$(nproc)"
export FUZZ_SECONDS="${FUZZ_SECONDS:-10}"
# Every test program runs its tests shuffled (--gtest_shuffle) by this seed, which each one
# prints; 1 to 99999, as GoogleTest takes it. CI keeps one fixed order, so a red run is never a
# new order's luck; TEST_SEED=random (or any number) tries another.
seed="${TEST_SEED:-4242}"
[ "$seed" = random ] && seed=$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))
export GTEST_RANDOM_SEED="$seed"
echo "   test order seed $seed (TEST_SEED=$seed ./test.sh replays it)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# intercept_tls_get_addr=0: the leak check at exit otherwise follows the dynamic TLS blocks it
# recorded, and after GL's driver libraries come and go one of them can be stale, which crashes
# the check itself ("Tracer caught signal 11") in about one GL test process in ten.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# The tests run with a temporary folder of this run's own ($TMPDIR), so the run can tell what they
# left behind from what another run beside it makes; it goes as the script ends, however it ends.
run_temporary="$(mktemp -d "${TMPDIR:-/tmp}/kelvarin-test-run.XXXXXX")"
left_said=no
# Fails, naming them, when the tests left anything in the run's temporary folder.
nothing_left_behind() {
  local left
  left="$(cd "$run_temporary" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./|  |' | sort)"
  [ -n "$left" ] || return 0
  echo "test.sh: the tests left these in the temporary folder ($run_temporary):" >&2
  echo "$left" >&2
  left_said=yes
  return 1
}
# A failed step names what the tests left too, before the folder goes: a test killed at ctest's
# time limit removes nothing of its own.
remove_run_temporary() {
  local status=$?
  if [ "$status" -ne 0 ] && [ "$left_said" = no ]; then
    nothing_left_behind || true
  fi
  rm -rf "$run_temporary"
}
trap remove_run_temporary EXIT
phase_done set-up

# Line tables are all the sanitizers' reports need, and they keep the objects and links small.
debug_flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)

echo "== build: clang, ASan + UBSan, tests and fuzz targets"
step="build: clang, ASan + UBSan, tests and fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja "${debug_flags[@]}" -DKELVARIN_SANITIZE=ON -DKELVARIN_WERROR=ON >/dev/null
NINJA_STATUS="$ninja_status" cmake --build build-asan -j "$jobs" 2>&1 | without_ninja_progress
phase_done build

echo "== tests (ASan + UBSan): unit, end-to-end and fuzz targets (${FUZZ_SECONDS}s each)"
step="tests (ASan + UBSan): unit, end-to-end and fuzz targets (${FUZZ_SECONDS}s each)"
rm -rf build-asan/test-results
TMPDIR="$run_temporary" ctest --test-dir build-asan --output-on-failure -j "$jobs"
step="the temporary folder after the tests (ASan + UBSan)"
nothing_left_behind
phase_done tests
scripts/count-test-results.sh build-asan/test-results

# A program per area of the threaded tests' sources and the libraries they need (tests/CMakeLists.txt).
echo "== build: ThreadSanitizer, the threaded tests"
step="build: ThreadSanitizer, the threaded tests"
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja "${debug_flags[@]}" -DKELVARIN_TSAN=ON \
  -DKELVARIN_BENCH=OFF -DKELVARIN_WERROR=ON >/dev/null
NINJA_STATUS="$ninja_status" cmake --build build-tsan -j "$jobs" --target threaded_tests 2>&1 | without_ninja_progress
phase_done build

# The tests that run threads against each other (their list is in tests/CMakeLists.txt). The
# first race reported stops the run. Each program must hold every test that the list picks from
# its area's program of the sanitized build: a threaded suite whose source it missed would go
# unchecked.
echo "== threaded tests (ThreadSanitizer)"
step="threaded tests (ThreadSanitizer)"
threaded_filter="$(cat build-tsan/threaded_filter.txt)"
listed() { "$@" --gtest_filter="$threaded_filter" --gtest_list_tests | grep -c '^  ' || true; }
for area in platform media; do
  want=$(listed "build-asan/tests/${area}_tests")
  have=$(listed "build-tsan/tests/threaded_${area}_tests")
  if [ "$want" -ne "$have" ]; then
    echo "threaded_${area}_tests holds $have of the $want threaded tests of ${area}_tests:" \
         "a threaded suite's source is missing from it" >&2
    exit 1
  fi
done
rm -rf build-tsan/test-results
TMPDIR="$run_temporary" ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threaded
step="the temporary folder after the threaded tests"
nothing_left_behind
phase_done tests
scripts/count-test-results.sh build-tsan/test-results

echo "== all tests passed in $(( SECONDS - run_start ))s"
# The processor time of everything the run started (user, then system), which a shared machine
# does not inflate the way it does the wall-clock times above.
echo "   processor time (user, system) of this script, then of all it started:"
times
