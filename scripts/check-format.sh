#!/usr/bin/env bash
# Fails when clang-format (the repo's .clang-format) would change any C++ file the repository tracks.
# Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."

report=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 40 -P 4 clang-format --dry-run 2>&1 \
    | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)

if [ -n "$report" ]; then
    echo "clang-format would change these files (run clang-format -i on them):" >&2
    echo "$report" | sed 's/^/  /' >&2
    exit 1
fi
