#!/usr/bin/env bash
# Runs the repository's run.sh (its root given) from a copy with stand-ins of install-deps.sh,
# cmake, ninja and the program, and what it sources, scripts/build-notice.sh, against a small
# build of cmake and ninja themselves. run.sh says that it builds whenever ninja has something to
# build, as a first build or as a later one with its number of steps, before the build, and
# says nothing of it when all is built; a build with no plan stops it before it builds.
# build_steps sees through the glob check a build makes at every start. A player's own
# NINJA_STATUS changes neither the count nor what run.sh shows of the build.
set -uo pipefail
repo="$(cd "${1:?usage: $0 path/to/repository}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/run-sh-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

# --- build_steps against a real build whose sources are found by a glob checked at every start.
case_name="build_steps"
if command -v cmake >/dev/null && command -v ninja >/dev/null; then
  project="$work/project"
  mkdir -p "$project/src"
  cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(plan NONE)
file(GLOB parts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.txt)
add_custom_command(OUTPUT joined.txt COMMAND cat ${parts} > joined.txt DEPENDS ${parts})
add_custom_target(joined DEPENDS joined.txt)
CMAKE
  echo one >"$project/src/one.txt"
  . "$repo/scripts/build-notice.sh"
  steps_of() { cmake -S "$project" -B "$project/build" -G Ninja >/dev/null && build_steps "$project/build" joined; }
  [ "$(steps_of)" -ge 1 ] || fail "a new build has nothing to build: $(steps_of)"
  [ ! -e "$project/build/joined.txt" ] || fail "the dry run built"
  ninja -C "$project/build" joined >/dev/null || fail "the build failed"
  [ "$(steps_of)" = 0 ] || fail "all built, yet $(steps_of) steps"
  touch -d '+1 minute' "$project/src/one.txt"
  [ "$(steps_of)" = 1 ] || fail "a changed source: $(steps_of) steps"
  ninja -C "$project/build" joined >/dev/null
  echo two >"$project/src/two.txt"
  [ "$(steps_of)" = 1 ] || fail "a new source: $(steps_of) steps"
  [ "$(NINJA_STATUS='%p ' steps_of)" = 1 ] ||
    fail "a new source under NINJA_STATUS='%p ': $(NINJA_STATUS='%p ' steps_of) steps"
  steps="$(build_steps "$work/nowhere" joined 2>"$work/no-build-err")"
  [ $? -ne 0 ] || fail "no build, yet a plan: $steps"
  grep -q ninja "$work/no-build-err" || fail "ninja's words not passed on: $(cat "$work/no-build-err")"
else
  fail "cmake or ninja is not installed"
fi

# --- run.sh from a copy, its tools stand-ins.
root="$work/root"
shims="$work/shims"
mkdir -p "$root/scripts" "$shims"
cp "$repo/run.sh" "$root/run.sh"
cp "$repo/scripts/build-notice.sh" "$repo/scripts/ninja-progress.sh" "$root/scripts/" 2>/dev/null
printf '#!/usr/bin/env bash\n' >"$root/scripts/install-deps.sh"
chmod +x "$root/scripts/install-deps.sh"
# A progress line's start as ninja makes it from NINJA_STATUS ("[%f/%t] " when unset), for
# step $1 of $2: the shims below print their steps with it.
status_form='status() { local form="${NINJA_STATUS-[%f/%t] }"; form="${form//%f/$1}"; form="${form//%t/$2}";
  printf "%s" "${form//%p/$(($1 * 100 / $2))%}"; }'
# cmake: a configure makes the build folder; a build says so, prints its steps as ninja does and
# makes the program, which says where it starts, and the demo's writer.
{ echo '#!/usr/bin/env bash'; echo "$status_form"; } >"$shims/cmake"
cat >>"$shims/cmake" <<'SHIM'
if [ "$1" = -S ]; then
  mkdir -p build && touch build/build.ninja
  exit 0
fi
echo "cmake $*" >>"$SHIM_LOG"
printf '%sLinking CXX executable kelvarin\n' "$(status 1 1)"
echo "stand-in: built"
printf '#!/usr/bin/env bash\necho "stand-in: the game in $PWD"\n' >build/kelvarin
printf '#!/usr/bin/env bash\nmkdir -p "$1"\n' >build/demo_game
chmod +x build/kelvarin build/demo_game
SHIM
# ninja: the dry run's plan, SHIM_STEPS steps (or "fail").
{ echo '#!/usr/bin/env bash'; echo "$status_form"; } >"$shims/ninja"
cat >>"$shims/ninja" <<'SHIM'
echo "ninja $*" >>"$SHIM_LOG"
echo "ninja: Entering directory \`build'"
if [ "$SHIM_STEPS" = fail ]; then
  echo "ninja: error: loading 'build.ninja': No such file or directory" >&2
  exit 1
fi
[ "$SHIM_STEPS" -gt 0 ] || { echo "ninja: no work to do."; exit 0; }
for i in $(seq "$SHIM_STEPS"); do echo "$(status "$i" "$SHIM_STEPS")Building CXX object part$i.o"; done
SHIM
chmod +x "$shims"/*

# Runs run.sh with SHIM_STEPS=$2, after a first build when $3 is "later": sets status, out
# (standard output and error together, in order) and calls (the stand-ins' calls).
run_case() {
  case_name="$1"
  rm -rf "$root/build" "$work/log"
  [ "$3" != later ] || mkdir -p "$root/build/demo"
  SHIM_LOG="$work/log" SHIM_STEPS="$2" PATH="$shims:$PATH" bash "$root/run.sh" >"$work/out" 2>&1
  status=$?
  out="$(cat "$work/out")"
  calls="$(cat "$work/log" 2>/dev/null || true)"
}
# The line that says a build comes, and that it comes before the build.
expect_notice() {
  grep -q -- "$1" <<<"$out" || fail "no line \"$1\": $out"
  local notice built
  notice="$(grep -n -- "$1" <<<"$out" | head -1 | cut -d: -f1)"
  built="$(grep -n 'stand-in: built' <<<"$out" | head -1 | cut -d: -f1)"
  [ -n "$built" ] && [ "${notice:-0}" -lt "$built" ] || fail "not said before the build: $out"
}
expect_plan_asked() {
  grep -q -- "-f $root/build/build.ninja -n kelvarin packer demo_game" <<<"$calls" ||
    fail "the dry run was not asked for run.sh's targets: $calls"
}

run_case first 412 first
[ "$status" -eq 0 ] || fail "status $status: $out"
expect_notice "Building the program in build/ for the first time"
expect_plan_asked
grep -q "stand-in: the game in $root/build/demo" <<<"$out" || fail "the game did not start: $out"

run_case changed 3 later
[ "$status" -eq 0 ] || fail "status $status: $out"
expect_notice "Building what changed in build/ (3 steps)"
! grep -q "first time" <<<"$out" || fail "a later build said to be the first: $out"
expect_plan_asked

# A player's own form of ninja's progress lines: the steps are counted and the build's lines go
# all the same.
NINJA_STATUS='%p ' run_case player_ninja_status 3 later
[ "$status" -eq 0 ] || fail "status $status: $out"
expect_notice "Building what changed in build/ (3 steps)"
! grep -q "Linking CXX executable" <<<"$out" || fail "the build's progress lines shown: $out"

run_case nothing_changed 0 later
[ "$status" -eq 0 ] || fail "status $status: $out"
! grep -qi "building" <<<"$out" || fail "said it builds with nothing to build: $out"
! grep -q -e "no work to do" -e "Entering directory" <<<"$out" || fail "the dry run's lines shown: $out"
grep -q "stand-in: the game" <<<"$out" || fail "the game did not start: $out"

run_case no_plan fail later
[ "$status" -ne 0 ] || fail "went on without a plan: $out"
grep -q "No such file or directory" <<<"$out" || fail "ninja's words not shown: $out"
[ "$(grep -c "run.sh: asking the build what it has to do failed" <<<"$out")" = 1 ] ||
  fail "the failed step not named once: $out"
! grep -q "cmake --build" <<<"$calls" || fail "built after the plan failed: $calls"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "run.sh: every check passed"
