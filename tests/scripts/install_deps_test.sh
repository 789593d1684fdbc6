#!/usr/bin/env bash
# Runs scripts/install-deps.sh (or the script given) without root and without the network:
# dpkg-query, apt-get, id and sudo are shims on PATH. The dpkg-query shim answers as the real one
# does: a line per installed package, an error line per unknown one, and status 1 when any
# package is unknown.
set -uo pipefail
script="$(cd "$(dirname "${1:?usage: $0 path/to/install-deps.sh}")" && pwd)/$(basename "$1")"
work="$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
shims="$work/shims"
mkdir -p "$shims"

cat >"$shims/dpkg-query" <<'SHIM'
#!/usr/bin/env bash
status=0
for arg in "$@"; do
  case "$arg" in -*) continue ;; esac
  if [[ " ${SHIM_MISSING:-} " == *" $arg "* || "${SHIM_MISSING:-}" == all ]]; then
    echo "dpkg-query: no packages found matching $arg" >&2
    status=1
  else
    echo "$arg install ok installed"
  fi
done
exit $status
SHIM
cat >"$shims/apt-get" <<'SHIM'
#!/usr/bin/env bash
echo "$*" >>"$SHIM_LOG/apt-get"
if [ "${SHIM_APT_FAIL:-}" = "$1" ]; then
  echo "E: Unable to locate package imaginary-shim-error"
  exit 100
fi
SHIM
cat >"$shims/id" <<'SHIM'
#!/usr/bin/env bash
echo "${SHIM_UID:-0}"
SHIM
cat >"$shims/sudo" <<'SHIM'
#!/usr/bin/env bash
echo "sudo $*" >>"$SHIM_LOG/sudo"
exec "$@"
SHIM
chmod +x "$shims"/*

failures=0
fail() { echo "FAIL [$case_name]: $*" >&2; failures=$((failures + 1)); }

# Runs the script once with the shims: sets status, out, err and apt (the recorded apt-get calls).
run_case() {
  case_name="$1"; shift
  local log="$work/$case_name"
  mkdir -p "$log"
  SHIM_LOG="$log" PATH="$shims:$PATH" TMPDIR="$log" "$@" >"$log/out" 2>"$log/err"
  status=$?
  out="$(cat "$log/out")"
  err="$(cat "$log/err")"
  apt="$(cat "$log/apt-get" 2>/dev/null || true)"
  sudo_calls="$(cat "$log/sudo" 2>/dev/null || true)"
}
expect_status() { [ "$status" -eq "$1" ] || fail "status $status, expected $1 (stderr: $err)"; }
# The packages of the apt-get install call, one per line, sorted.
installed_packages() {
  grep '^install ' <<<"$apt" | tr ' ' '\n' | grep -v -e '^install$' -e '^-' -e '^Dpkg::' | sort
}
run_case all_installed env SHIM_MISSING="" "$script" --tests
expect_status 0
[ -z "$apt" ] || fail "apt-get was called: $apt"
[ -z "$out" ] || fail "printed something with nothing to install: $out"

run_case some_missing env SHIM_MISSING="cmake libsdl2-dev xvfb" "$script" --tests
expect_status 0
[ "$(installed_packages)" = "$(printf 'cmake\nlibsdl2-dev\nxvfb')" ] ||
  fail "installed: $(installed_packages | tr '\n' ' ')"
grep -q '^update' <<<"$apt" || fail "apt-get update was not run: $apt"
grep -q 'cmake libsdl2-dev xvfb' <<<"$out" || fail "did not say what it installs: $out"
[ -z "$sudo_calls" ] || fail "used sudo as root: $sudo_calls"

run_case none_installed env SHIM_MISSING=all "$script"
expect_status 0
wanted="$(SHIM_MISSING="" bash -c 'source <(sed -n "/^packages=(/,/^)/p" "$0"); printf "%s\n" "${packages[@]}"' "$script" | sort)"
[ -n "$wanted" ] && [ "$(installed_packages)" = "$wanted" ] ||
  fail "installed: $(installed_packages | tr '\n' ' ') wanted: $(tr '\n' ' ' <<<"$wanted")"
grep -q 'clang' <<<"$apt" && fail "test packages installed without --tests"

run_case tests_none_installed env SHIM_MISSING=all "$script" --tests
expect_status 0
# The tools the tests run by name: X and a window manager for the end-to-end tests, gdb for a
# hung program's backtraces.
for tool in xvfb xdotool twm gdb; do
  grep -qx "$tool" <<<"$(installed_packages)" || fail "--tests did not install $tool"
done

run_case not_root env SHIM_MISSING="cmake" SHIM_UID=1000 "$script"
expect_status 0
grep -q 'sudo env DEBIAN_FRONTEND=noninteractive apt-get install' <<<"$sudo_calls" ||
  fail "apt-get install did not go through sudo: $sudo_calls"

run_case install_fails env SHIM_MISSING="cmake" SHIM_APT_FAIL=install "$script"
[ "$status" -ne 0 ] || fail "status 0 after apt-get install failed"
grep -q 'imaginary-shim-error' <<<"$err" || fail "apt-get's log was not shown: $err"
grep -q 'apt-get install failed' <<<"$err" || fail "no message names the failure: $err"

run_case update_fails env SHIM_MISSING="cmake" SHIM_APT_FAIL=update "$script"
[ "$status" -ne 0 ] || fail "status 0 after apt-get update failed"
grep -q 'apt-get update failed' <<<"$err" || fail "no message names the failure: $err"
grep -q '^install' <<<"$apt" && fail "installed after the update failed"

run_case unknown_option env SHIM_MISSING="" "$script" --frobnicate
expect_status 2
grep -q '^usage: ' <<<"$err" || fail "no usage line: $err"
[ -z "$apt" ] || fail "apt-get was called: $apt"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install-deps.sh: every case passed"
