#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the game folder
# (the first argument, else the demo game in build/demo, written when missing).
set -eEuo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
step="start"
trap 'echo "run.sh: $step failed (status $?)" >&2' ERR
. "$root/scripts/build-notice.sh"

step="installing the packages"
./scripts/install-deps.sh
step="configuring the build"
first=no
[ -d "$root/build" ] || first=yes
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARIN_TESTS=OFF -DKELVARIN_BENCH=OFF >/dev/null
step="asking the build what it has to do"
targets=(kelvarin packer demo_game)
# A build after a pull can take minutes: it is said whenever there is something to build, and
# only then. The trap is the caller's alone: a failed plan is told once.
steps="$(trap - ERR; build_steps build "${targets[@]}")"
build_notice "$first" "$steps" build
step="building the program"
# Ninja's progress lines go; its warnings and errors stay (pipefail keeps the build's status).
NINJA_STATUS="$ninja_status" cmake --build build --target "${targets[@]}" 2>&1 |
  without_ninja_progress '^ninja: no work to do'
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
