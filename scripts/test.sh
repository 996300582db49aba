#!/usr/bin/env bash
# Sets up, checks the formatting and the layers' includes, builds the sanitized test build, runs each
# fuzz target for a short while (E2D_FUZZ_SECONDS, default 20; 0 leaves fuzzing out), builds and
# tests with clang too (E2D_CLANG=0 leaves it out) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check-format.sh
scripts/check-includes.sh

build=build/test
# ccache (when installed) shares compiles between checkouts: paths relative to the checkout.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
jobs=${E2D_JOBS:-$(nproc)}   # E2D_JOBS limits parallel compiles on a shared machine
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DE2D_SANITIZE=ON -DE2D_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-O1 -g" >/dev/null
cmake --build "$build" -j "$jobs"

# The fuzz targets first, each for a short while, so ctest's summary closes the run. A run given
# ctest arguments (a quick loop over some tests) leaves fuzzing out.
fuzz_seconds=${E2D_FUZZ_SECONDS:-20}
if [ $# -eq 0 ] && [ "$fuzz_seconds" != 0 ]; then
    scripts/fuzz.sh --seconds "$fuzz_seconds"
fi

# The second compiler, warnings as errors, its tests run without sanitizers. E2D_CLANG=0 leaves it out.
if [ $# -eq 0 ] && [ "${E2D_CLANG:-1}" != 0 ]; then
    E2D_JOBS=$jobs scripts/test-clang.sh >/dev/null || { echo "clang build or its tests failed: scripts/test-clang.sh" >&2; exit 1; }
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export E2D_LOG_ECHO=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
