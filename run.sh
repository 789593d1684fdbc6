#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the game folder
# (the first argument, else the bundled demo game when it is there, else this folder).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cd "$root"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARIN_TESTS=OFF -DKELVARIN_BENCH=OFF >/dev/null
cmake --build build --target kelvarin packer
game_dir="${1:-$root/demo}"
[ -d "$game_dir" ] || game_dir="$root"
cd "$game_dir"
exec "$root/build/kelvarin"
