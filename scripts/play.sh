#!/usr/bin/env bash
# Sets up, builds and runs the game. With a display it opens the game's window; without one it
# says so, runs the game headless and writes a screenshot of the title screen.
# --jobs N (or E2D_JOBS=N) limits the build to N parallel compiles; the other options go to the
# game: --size WxH (default 1136x640), --language en|zh.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${E2D_JOBS:-$(nproc)}
game_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --jobs)
            [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs wants a number of compiles" >&2; exit 2; }
            jobs=$2
            shift 2
            ;;
        *)
            game_args+=("$1")
            shift
            ;;
    esac
done
set -- "${game_args[@]+"${game_args[@]}"}"

scripts/deps.sh

# Only what the game needs to run: no tests, no benchmarks.
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DE2D_TESTS=OFF -DE2D_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

desktop="$build/hosts/tandrel_desktop"
if [ ! -x "$desktop" ]; then
    echo "The window program was not built (SDL2 is missing): running the game headless." >&2
    exec "$build/hosts/tandrel_headless"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "$desktop" "$@" &
    game=$!
    trap 'kill "$game" 2>/dev/null; wait "$game"' INT TERM
    status=0
    wait "$game" || status=$?
    trap - INT TERM
    # 3: the display could not be opened after all.
    [ "$status" -ne 3 ] && exit "$status"
fi

shot="$PWD/build/title-screen.png"
echo "No display here: running the game headless for 3 s and taking a screenshot of the title screen." >&2
"$desktop" --headless "$@" --seconds 3 --shot 3 "$shot" >/dev/null
echo "Screenshot of the title screen: $shot" >&2
