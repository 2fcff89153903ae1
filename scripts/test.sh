#!/usr/bin/env bash
# The project's test command: installs dependencies, builds warning-clean,
# runs every test, builds and checks the Debian package, then the sanitizer
# build of the tests and short fuzz runs.
#   scripts/test.sh            everything
#   scripts/test.sh --quick    the release build's tests only
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/install-deps.sh --tests

# Build configurations are the presets in CMakePresets.json.
export CCACHE_BASEDIR="$PWD" CCACHE_SLOPPINESS=time_macros
jobs=$(nproc)

# Tests keep the plug-in's settings and presets away from the real home.
export XDG_DATA_HOME="$PWD/build/test-data-home"
mkdir -p "$XDG_DATA_HOME"

step() { echo; echo "==== $* ===="; }

step "source formatting"
tools/check-format.sh

step "release build (warnings are errors)"
# The main command configures build/ without the tests; the preset turns
# them back on, with precompiled headers as in the main command, so that
# is the build tested.
cmake --preset release
cmake --build --preset release -j"$jobs"
step "release tests"
ctest --preset release -j"$jobs"

[ "$quick" -eq 1 ] && exit 0

step "Debian package (built from the release build, checked, unpacked and loaded)"
tests/package/run-package-test.sh

step "address + undefined-behaviour sanitizer build"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
step "sanitizer tests"
ctest --preset asan -j"$jobs"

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
