#!/usr/bin/env bash
# Runs the repository's test.sh (its root given) from a copy with stand-ins of the set-up, cmake,
# ctest and the test programs. What the tests leave in the run's temporary folder is named on the
# standard error, once, whether the ctest step that left it passed or failed (a test killed at
# ctest's time limit removes nothing), and the folder goes however the run ends. A clean run goes
# through both sanitizers' steps. The build's progress lines go and its warnings stay, whatever
# the developer's NINJA_STATUS. Ninja's progress form and its pattern are written in one place.
set -uo pipefail
repo="$(cd "${1:?usage: $0 path/to/repository}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/test-sh-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

root="$work/root"
shims="$work/shims"
mkdir -p "$root/scripts" "$shims"
cp "$repo/test.sh" "$root/test.sh"
cp "$repo/scripts/ninja-progress.sh" "$root/scripts/"
for script in install-deps.sh count-test-results.sh; do
  printf '#!/usr/bin/env bash\n' >"$root/scripts/$script"
  chmod +x "$root/scripts/$script"
done

# cmake: a configure makes the build folder (and the threaded tests' filter); a build prints two
# steps in the form NINJA_STATUS gives and a warning between them, and makes the test programs,
# which list no tests.
cat >"$shims/cmake" <<'SHIM'
#!/usr/bin/env bash
status() { local form="${NINJA_STATUS-[%f/%t] }"; form="${form//%f/$1}"; form="${form//%t/2}";
  printf "%s" "${form//%p/$(($1 * 50))%}"; }
if [ "$1" = -S ]; then
  mkdir -p "$4/tests"
  echo 'Threaded.*' >"$4/threaded_filter.txt"
  exit 0
fi
echo "$(status 1)Building CXX object part.o"
echo "part.cpp:1:1: warning: a stand-in's warning"
echo "$(status 2)Linking CXX executable tests"
for program in platform_tests media_tests threaded_platform_tests threaded_media_tests; do
  printf "#!/usr/bin/env bash\n" >"$2/tests/$program"
  chmod +x "$2/tests/$program"
done
SHIM
# ctest: the sanitized build's run does as SHIM_CTEST says ("clean", "leaves" or "killed": a
# test killed at its time limit leaves its folder and the run fails); the threaded run is clean.
cat >"$shims/ctest" <<'SHIM'
#!/usr/bin/env bash
[ "$2" = build-asan ] || exit 0
if [ "$SHIM_CTEST" != clean ]; then
  mkdir -p "$TMPDIR/kelvarin-tests-left1"
  touch "$TMPDIR/kelvarin-tests-left1/runtime-lock"
fi
if [ "$SHIM_CTEST" = killed ]; then
  echo "The following tests FAILED: media_tests_3 (Timeout)"
  exit 8
fi
SHIM
chmod +x "$shims"/*

# Runs test.sh with SHIM_CTEST=$2 and a temporary folder of the case's own: sets status, out,
# errors and left (what the temporary folder holds after the run).
run_case() {
  case_name="$1"
  rm -rf "$work/tmp" "$root"/build-*
  mkdir -p "$work/tmp"
  (cd "$root" && SHIM_CTEST="$2" TMPDIR="$work/tmp" PATH="$shims:$PATH" bash ./test.sh >"$work/out" 2>"$work/err")
  status=$?
  out="$(cat "$work/out")"
  errors="$(cat "$work/err")"
  left="$(ls -A "$work/tmp")"
}

run_case killed_test killed
[ "$status" -eq 8 ] || fail "status $status, not ctest's 8: $out"
grep -q 'the step "tests (ASan + UBSan)' <<<"$errors" || fail "the failed step not named: $errors"
[ "$(grep -c "test.sh: the tests left these in the temporary folder" <<<"$errors")" = 1 ] ||
  fail "what was left not said once: $errors"
grep -q "^  kelvarin-tests-left1$" <<<"$errors" || fail "the folder left not named: $errors"
grep -q "^  kelvarin-tests-left1/runtime-lock$" <<<"$errors" || fail "the file left not named: $errors"
[ -z "$left" ] || fail "the run's temporary folder stayed: $left"

run_case left_by_a_passing_run leaves
[ "$status" -ne 0 ] || fail "passed with something left: $out"
[ "$(grep -c "test.sh: the tests left these in the temporary folder" <<<"$errors")" = 1 ] ||
  fail "what was left not said once: $errors"
grep -q "^  kelvarin-tests-left1$" <<<"$errors" || fail "the folder left not named: $errors"
[ -z "$left" ] || fail "the run's temporary folder stayed: $left"

NINJA_STATUS='%p ' run_case clean clean
[ "$status" -eq 0 ] || fail "status $status: $out $errors"
grep -q "== all tests passed" <<<"$out" || fail "not through both steps: $out"
! grep -q "left these" <<<"$errors" || fail "said something was left: $errors"
grep -q "a stand-in's warning" <<<"$out" || fail "the build's warning dropped: $out"
! grep -q -e "Building CXX" -e "Linking CXX" <<<"$out" || fail "the build's progress lines shown: $out"
[ -z "$left" ] || fail "the run's temporary folder stayed: $left"

# The form and its pattern: written in scripts/ninja-progress.sh alone, which the scripts source.
case_name="one_place"
for script in run.sh test.sh scripts/build-notice.sh; do
  ! grep -n -e '%f/%t' -e '0-9\]' "$repo/$script" || fail "$script writes ninja's progress form or pattern itself"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "test.sh: every check passed"
