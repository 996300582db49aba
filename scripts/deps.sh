#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with. Safe to run again.
# As root it installs what is missing; otherwise it prints the apt-get line to run and stops.
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++ default-jdk-headless clang clang-format
    rapidjson-dev libstb-dev libpng-dev libdeflate-dev libjpeg62-turbo-dev libfreetype-dev libpixman-1-dev
    libsdl2-dev libsdl2-mixer-dev
    libvorbis-dev libogg-dev sox
    libgtest-dev libgmock-dev libbenchmark-dev
    libclang-rt-14-dev
    fonts-dejavu-core fonts-wqy-microhei fonts-quicksand
    xfonts-base   # the X fonts the window's exit prompt (SDL's message box) is drawn with
    librsvg2-dev librsvg2-bin   # SVG to PNG (tools/rasterise; rsvg-convert checks it in the tests)
    ccache   # lets worktrees and rebuilds reuse each other's compiles
    xvfb xdotool imagemagick   # the window played by mouse on a machine without a screen (docs/testing.md)
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root first:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi

# Builds that start together wait for each other rather than fail on apt's lock.
exec 9>/tmp/.tandrel-deps.lock
flock 9
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq -o DPkg::Lock::Timeout=600
apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
