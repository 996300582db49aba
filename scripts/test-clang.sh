#!/usr/bin/env bash
# The second compiler: builds everything with clang, warnings as errors, and runs the tests there
# too (no sanitizers: the GCC build has them), so code that only one compiler accepts or that
# behaves differently under the other fails CI. scripts/test.sh calls it; extra args go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null; then
    echo "test-clang: no clang++ here (scripts/deps.sh installs it)" >&2
    exit 1
fi
build=build/clang
jobs=${E2D_JOBS:-$(nproc)}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DE2D_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build "$build" -j "$jobs"
E2D_LOG_ECHO=0 ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
