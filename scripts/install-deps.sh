#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing.
# apt's own progress goes to a log that is shown only when the installation fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  zlib1g-dev libpng-dev libjpeg-dev libogg-dev libvorbis-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libmpg123-dev libfluidsynth-dev timgm6mb-soundfont
  liblua5.4-dev
  imagemagick
  libcurl4-openssl-dev
  liblz4-dev libzstd-dev
  sox vorbis-tools lame
  xvfb xdotool libx11-dev
  libsdl2-ttf-dev
  x11-apps
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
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
