#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the game folder
# (the first argument, else the demo game in build/demo, written when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARIN_TESTS=OFF -DKELVARIN_BENCH=OFF >/dev/null
cmake --build build --target kelvarin packer demo_game
[ -d "$root/build/demo" ] || "$root/build/demo_game" "$root/build/demo"
game_dir="${1:-$root/build/demo}"
cd "$game_dir"
exec "$root/build/kelvarin"
