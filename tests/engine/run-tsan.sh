#!/bin/sh
# Builds the engine stress test with the thread sanitizer and runs it.
# Usage: tests/engine/run-tsan.sh [extra gtest arguments]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-tsan"

cd "$root"
cmake --preset tsan
cmake --build --preset tsan -j"${SUBKARN_JOBS:-2}"

TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
    "$build/tests/engine/subkarn_engine_stress" "$@"
