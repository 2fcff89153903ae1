#!/bin/sh
# Builds the libFuzzer configuration (clang, address and undefined-behaviour
# sanitizers) and runs every fuzz_* target for a bounded time each.
#
#   tests/fuzz/run-fuzzers.sh [seconds-per-target] [build-folder]
#   tests/fuzz/run-fuzzers.sh --runs N [build-folder] [target...]
#
# Defaults: 30 seconds, build-fuzz. With --runs, each target (or each one
# named) runs exactly N inputs however long that takes: the long runs made
# by hand before a release (see the README). Corpora are kept in
# <build-folder>/fuzz-corpus/<target> so that longer runs build on shorter
# ones; the inputs in tests/fuzz/corpus/<target> (past findings and a few
# seeds) are run first every time. Findings land in
# <build-folder>/fuzz-findings/<target>. Exits non-zero when a target fails
# to build, crashes or prints any sanitizer report, undefined behaviour
# included.
set -eu

# The targets are built not to recover from undefined behaviour; this keeps
# it so whatever the caller's environment says, and keeps the stack traces.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1"

limit=""
if [ "${1:-}" = "--runs" ]; then
    runs=${2:?--runs needs a number}
    build=${3:-build-fuzz}
    if [ $# -ge 3 ]; then shift 3; else shift $#; fi
    limit="-runs=$runs"
    named="$*"
else
    seconds=${1:-30}
    build=${2:-build-fuzz}
    limit="-max_total_time=$seconds"
    named=""
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${FUZZ_BUILD_JOBS:-2}

cd "$source_dir"
cmake --preset fuzz -B "$build" >/dev/null

targets=${named:-$(cd tests/fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')}
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j "$jobs"

status=0
for target in $targets; do
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$corpus" "$findings"
    seeds="tests/fuzz/corpus/$target"
    [ -d "$seeds" ] || seeds=""
    log="$build/fuzz-$target.log"
    echo "== $target: ${limit#-}"
    # New inputs go to the first folder only; the seeds stay as they are.
    # shellcheck disable=SC2086
    if ! "$build/tests/fuzz/$target" "$corpus" $seeds \
            "$limit" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$findings/" -print_final_stats=1 2>"$log"; then
        echo "!! $target found a problem; see $log and $findings"
        tail -n 40 "$log"
        status=1
    elif grep -qE 'runtime error:|ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer' "$log"; then
        # Belt and braces: a report that did not stop the run still fails it.
        echo "!! $target printed a sanitizer report; see $log"
        grep -E -m 5 'runtime error:|Sanitizer' "$log"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-$target.log" || true
done
exit $status
