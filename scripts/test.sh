#!/usr/bin/env bash
# The project's test command: installs dependencies, builds warning-clean,
# runs every test, then the sanitizer build of the tests and short fuzz runs.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the release build's tests only
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/install-deps.sh --tests

export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
jobs=$(nproc)

# Tests keep the plug-in's settings and presets away from the real home.
export XDG_DATA_HOME="$PWD/build/test-data-home"
mkdir -p "$XDG_DATA_HOME"

step() { echo; echo "==== $* ===="; }

step "release build (warnings are errors)"
# The main command configures build/ without the tests; they come back here.
# Precompiled headers as in the main command, so that is the build tested.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSUBKARN_WERROR=ON -DSUBKARN_BUILD_TESTS=ON -DSUBKARN_BUILD_BENCH=ON \
    -DSUBKARN_PCH=ON "${launcher[@]}"
cmake --build build -j"$jobs"
step "release tests"
ctest --test-dir build --output-on-failure -j"$jobs"

[ "$quick" -eq 1 ] && exit 0

step "address + undefined-behaviour sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSUBKARN_SANITIZE=ON -DSUBKARN_BUILD_TESTS=ON -DSUBKARN_BUILD_BENCH=OFF -DSUBKARN_WERROR=ON "${launcher[@]}"
cmake --build build-asan -j"$jobs"
step "sanitizer tests"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
ctest --test-dir build-asan --output-on-failure -j"$jobs"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

if compgen -G "tests/fuzz/fuzz_*.cpp" >/dev/null && [ -x tests/fuzz/run-fuzzers.sh ]; then
    step "fuzz targets, short runs"
    tests/fuzz/run-fuzzers.sh 20
fi

if [ -x tests/engine/run-tsan.sh ]; then
    step "thread sanitizer stress test"
    tests/engine/run-tsan.sh
fi

echo
echo "all test stages passed"
