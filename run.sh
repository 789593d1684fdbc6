#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the game folder
# (the first argument, else the demo game in build/demo, written when missing).
set -eEuo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
step="start"
trap 'echo "run.sh: $step failed (status $?)" >&2' ERR
# Ninja's progress lines go; its warnings and errors stay (pipefail keeps the build's status).
quiet_progress() { awk '!/^\[[0-9]+\/[0-9]+\] / && !/^ninja: no work to do/'; }

step="installing the packages"
./scripts/install-deps.sh
step="configuring the build"
# Later starts build only what changed (a few seconds when nothing did), so they say nothing.
if [ ! -d "$root/build" ]; then
  echo "Building the program in build/ for the first time: a few minutes on an idle machine," \
    "a quarter of an hour or more on a busy or small one"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARIN_TESTS=OFF -DKELVARIN_BENCH=OFF >/dev/null
step="building the program"
cmake --build build --target kelvarin packer demo_game 2>&1 | quiet_progress
if [ ! -d "$root/build/demo" ]; then
  step="writing the demo game"
  echo "Writing the demo game into build/demo"
  "$root/build/demo_game" "$root/build/demo"
fi
game_dir="${1:-$root/build/demo}"
step="entering the game folder $game_dir"
cd "$game_dir"
echo "Starting the game in $game_dir"
trap - ERR
exec "$root/build/kelvarin"
