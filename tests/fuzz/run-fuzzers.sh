#!/bin/sh
# Builds the libFuzzer configuration (clang, address and undefined-behaviour
# sanitizers) and runs every fuzz_* target for a bounded time each.
#
#   tests/fuzz/run-fuzzers.sh [seconds-per-target] [build-folder]
#
# Defaults: 30 seconds, build-fuzz. Corpora are kept in
# <build-folder>/fuzz-corpus/<target> so that longer runs build on shorter
# ones; crashes land in <build-folder>/fuzz-findings/<target>. Exits non-zero
# when a target fails to build or finds a crash.
set -eu

seconds=${1:-30}
build=${2:-build-fuzz}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${FUZZ_BUILD_JOBS:-2}

cd "$source_dir"
CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$build" \
    -DSUBKARN_FUZZ=ON -DSUBKARN_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null

targets=$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j "$jobs"

status=0
for target in $targets; do
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== $target: $seconds s"
    if ! "$build/tests/fuzz/$target" "$corpus" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$findings/" -print_final_stats=1 2>"$build/fuzz-$target.log"; then
        echo "!! $target found a problem; see $build/fuzz-$target.log and $findings"
        tail -n 40 "$build/fuzz-$target.log"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-$target.log" || true
done
exit $status
