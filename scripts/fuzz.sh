#!/usr/bin/env bash
# Builds the fuzz programs with clang's libFuzzer (build/fuzz, apart from the test build) and runs
# each target for a while, several at once. Usage:
#   scripts/fuzz.sh [--seconds N] [--jobs J] [target ...]     (default: 20 s each, every target)
# Each target starts from its seeds (the file patterns in fuzz/<name>/seeds) and the corpus it grew
# before (build/fuzz/corpus/<name>). A crash, a hang, a leak or a runaway allocation fails the run;
# the input that did it is left in build/fuzz/artifacts/<name>/. See docs/testing.md.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
jobs=${E2D_JOBS:-$(nproc)}
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
        *) targets+=("$1"); shift ;;
    esac
done

build=build/fuzz
if ! command -v clang++ >/dev/null; then
    echo "fuzz: no clang++ here; fuzzing skipped (the regression inputs still run in the test build)"
    exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
    echo "fuzz: clang++ has no libFuzzer (libclang-rt-14-dev); fuzzing skipped"
    exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DE2D_SANITIZE=ON -DE2D_FUZZ=ON \
    -DE2D_TESTS=OFF -DE2D_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -g" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets

# The engine's and game's targets live in fuzz/<name>/; build-time tools keep theirs beside them
# (tools/<tool>/fuzz/fuzz_<name>.cpp, with a seeds file there).
declare -A home
for src in fuzz/*/fuzz_*.cpp tools/*/fuzz/fuzz_*.cpp; do
    [ -f "$src" ] || continue
    name=$(basename "$src" .cpp)
    home[${name#fuzz_}]=$(dirname "$src")
done
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(printf '%s\n' "${!home[@]}" | sort)
fi

# Seeds are copied afresh each run, so a file removed from the pack stops being one.
shopt -s nullglob globstar
for name in "${targets[@]}"; do
    seeds="$build/seeds/$name"
    rm -rf "$seeds"
    mkdir -p "$seeds" "$build/corpus/$name" "$build/artifacts/$name"
    dir=${home[$name]:-}
    if [ -z "$dir" ]; then
        echo "fuzz: no target $name" >&2
        exit 1
    fi
    if [ -f "$dir/seeds" ]; then
        while read -r pattern; do
            [ -z "$pattern" ] && continue
            for f in $pattern; do
                [ -f "$f" ] && cp "$f" "$seeds/$(echo "$f" | tr '/' '_')"
            done
        done <"$dir/seeds"
    fi
    for f in "$dir"/regressions/*; do cp "$f" "$seeds/"; done
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_one() {
    name=$1
    log="$build/logs/$name.log"
    mkdir -p "$build/logs"
    program=$(find "$build" -name "fuzz_$name" -type f -perm -u+x | head -1)
    if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$name/" -print_final_stats=1 \
        "$build/corpus/$name" "$build/seeds/$name" >"$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz $name: clean, $runs inputs in ${seconds} s"
    else
        echo "fuzz $name: FAILED (log: $log; input in $build/artifacts/$name/)"
        grep -E 'ERROR|SUMMARY|==[0-9]+==' "$log" | head -5
        echo "  once mended, keep the input as fuzz/$name/regressions/<what it broke>"
        return 1
    fi
}
export -f run_one
export build seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
