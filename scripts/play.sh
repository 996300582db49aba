#!/usr/bin/env bash
# Sets up, builds and runs the game. With a display it opens the game's window; without one it
# runs the game headless and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DE2D_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ -x "$build/hosts/tandrel_desktop" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/hosts/tandrel_desktop" "$@"
fi
echo "No display here: running the game headless." >&2
exec "$build/hosts/tandrel_headless" "$@"
