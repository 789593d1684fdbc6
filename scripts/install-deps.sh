#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the program needs to build and run, and
# with --tests also what the tests, the fuzz targets and the benchmarks use (clang and its
# sanitizer runtimes, GoogleTest, the command-line tools the tests compare against, X for the
# end-to-end tests, the benchmarks' peer libraries).
# apt's own progress goes to a log that is shown only when the installation fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libpng-dev libjpeg-dev libogg-dev libvorbis-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libmpg123-dev libfluidsynth-dev timgm6mb-soundfont
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
test_packages=(
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev
  imagemagick sox vorbis-tools lame ffmpeg
  xvfb xdotool x11-apps libx11-dev libxdamage-dev
  libbenchmark-dev libpixman-1-dev liblua5.4-dev libcurl4-openssl-dev liblz4-dev libzstd-dev
  libsdl2-ttf-dev
)
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

# One query for all of them: the installed ones are named back.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
              awk '$NF == "installed" && $(NF-1) == "ok" { printf "%s ", $1 }')"
missing=()
for p in "${packages[@]}"; do
  if [[ "$installed" != *" $p "* ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  log="$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX.log")"
  # -qq quiets apt; dpkg's "Reading database ..." and unpacking lines go to the log as well.
  if ! { $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
         $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
           -o Dpkg::Use-Pty=0 "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "Installing the packages failed (log: $log)" >&2
    exit 1
  fi
  rm -f "$log"
  echo "Installed ${#missing[@]} package(s)."
fi
