#!/usr/bin/env bash
# Builds the PDF writer's and the editing tests with ThreadSanitizer in build/tsan and runs the
# ones that finish pages on worker threads, together with the converter's own tests, and the
# live spell check's tests, whose worker checks words beside the user-interface thread (what CI
# runs).
#
#   scripts/tsan.sh [GTEST_FILTER [SPELLING_FILTER]]
#
# Only the two test programs and what they link are built (BUILD_JOBS at a time, 2 by default),
# optimised lightly so that the threads really overlap. A race report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSAN_BUILD:-$root/build/tsan}"
filter="${1:-PageWorkers*:PageWorkersDocument*:PagesAhead*:FontLedger*:EMWParser*:MetafilePage*:MetafileBitmaps*:MetafileFont*}"
spelling_filter="${2:-NextWord*:LiveSpelling*:InstalledDictionaries*}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g" \
    -DQUILLAMY_TSAN=ON -DQUILLAMY_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target pdf_tests editing_tests -j "${BUILD_JOBS:-2}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export FONTCONFIG_FILE="$root/tests/support/fonts.conf"
cd "$build"
"$build/tests/pdf_tests" --gtest_filter="$filter"
"$build/tests/editing_tests" --gtest_filter="$spelling_filter"
