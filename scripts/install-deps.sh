#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the program needs to build and run, and
# with --tests also what the tests, the fuzz targets and the benchmarks use (clang and its
# sanitizer runtimes, GoogleTest, the command-line tools the tests compare against, X and a window
# manager (twm) for the end-to-end tests, gdb for the backtraces of a program a test waited for in
# vain, the benchmarks' peer libraries).
# It names what it installs; apt's own progress goes to a log that is shown only when the
# installation fails. Every failure says which step failed on the standard error.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libpng-dev libjpeg-dev libogg-dev libvorbis-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl-dev libx11-dev libxfixes-dev libasound2-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libmpg123-dev libfluidsynth-dev timgm6mb-soundfont
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
test_packages=(
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev
  imagemagick sox vorbis-tools lame ffmpeg
  xvfb xdotool x11-apps twm libxdamage-dev
  gdb
  libbenchmark-dev libpixman-1-dev liblua5.4-dev libcurl4-openssl-dev liblz4-dev libzstd-dev
  libsdl2-ttf-dev
)
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

fail() { echo "install-deps: $*" >&2; exit 1; }

command -v dpkg-query >/dev/null 2>&1 ||
  fail "dpkg-query is not on PATH: this script installs Debian packages and needs a Debian system"

# One query for all of them: the installed ones are named back. dpkg-query exits 1 when any of
# them is not installed at all (on a fresh machine, nearly all), so its status says nothing here;
# what it prints does.
query="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)"
installed=" $(awk '$NF == "installed" && $(NF-1) == "ok" { printf "%s ", $1 }' <<<"$query")"
missing=()
for p in "${packages[@]}"; do
  if [[ "$installed" != *" $p "* ]]; then
    missing+=("$p")
  fi
done
((${#missing[@]})) || exit 0

echo "Installing ${#missing[@]} package(s): ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 ||
    fail "not running as root and sudo is not installed: run this as root to install ${missing[*]}"
  sudo=(sudo)
fi
log="$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX.log")" ||
  fail "could not make a log file in ${TMPDIR:-/tmp}"
apt() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@" >>"$log" 2>&1; }
# -qq quiets apt; dpkg's "Reading database ..." and unpacking lines go to the log as well.
step="apt-get update"
if apt update -qq; then
  step="apt-get install"
  apt install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 "${missing[@]}" && step=""
fi
if [ -n "$step" ]; then
  cat "$log" >&2
  fail "$step failed: its output is above and in $log"
fi
rm -f "$log"
echo "Installed ${#missing[@]} package(s)."
