#!/usr/bin/env bash
# Writes the README's picture of the demo, docs/demo-map1.png: a fresh demo game started by the
# built program in a window of its own X server (Xvfb), as ./run.sh starts it, and the window
# taken a few seconds after the greeting's choice opened over the start map (the hero on the
# start cell, the walker on its route; SHOT_DELAY sets the seconds, 3). Needs Xvfb, xdotool, xwd and ImageMagick (./test.sh installs them).
#
#   scripts/demo-screenshot.sh [BUILD_FOLDER [OUTPUT.png]]    # defaults: build, docs/demo-map1.png
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
output="${2:-$root/docs/demo-map1.png}"
for tool in Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || { echo "demo-screenshot: $tool is missing" >&2; exit 1; }
done
[ -x "$build/kelvarin" ] && [ -x "$build/demo_game" ] || { echo "demo-screenshot: build the program first (./run.sh)" >&2; exit 1; }

work="$(mktemp -d)"
server=""
program=""
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$program" ] && wait "$program" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$server" ] && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

"$build/demo_game" "$work/demo" >/dev/null
mkdir -p "$work/runtime"
(cd "$work/demo" && XDG_RUNTIME_DIR="$work/runtime" SDL_VIDEODRIVER=x11 KELVARIN_AUDIO=null \
   KELVARIN_NETWORK=refuse ASAN_OPTIONS=detect_leaks=0 exec "$build/kelvarin" 2>"$work/errors.txt") &
program=$!

# The window, then the pointer resting in its corner, as a player's would.
window=""
for _ in $(seq 600); do
  window="$(xdotool search --onlyvisible --name . 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || { cat "$work/errors.txt" >&2; exit 1; }
  sleep 0.2
done
[ -n "$window" ] || { echo "demo-screenshot: no window appeared" >&2; exit 1; }
xdotool mousemove --window "$window" 630 470

# The greeting's choice is open once its frame's border colour (d8e0f0) covers its outline.
for _ in $(seq 600); do
  xwd -silent -id "$window" -out "$work/window.xwd"
  convert "$work/window.xwd" -crop 640x480+0+0 +repage "$work/window.png"
  border="$(convert "$work/window.png" -fill black +opaque '#d8e0f0' -fill white -opaque '#d8e0f0' \
            -format '%[fx:round(mean*w*h)]' info:)"
  [ "$border" -gt 100 ] && break
  sleep 0.25
done
[ "$border" -gt 100 ] || { echo "demo-screenshot: the greeting's choice did not open" >&2; exit 1; }
# The choice waits for its answer; a moment later the walker has come out from under the tree.
sleep "${SHOT_DELAY:-3}"
xwd -silent -id "$window" -out "$work/window.xwd"
convert "$work/window.xwd" -crop 640x480+0+0 +repage "$work/window.png"
mkdir -p "$(dirname "$output")"
convert "$work/window.png" -strip "$output"
echo "wrote $output"
