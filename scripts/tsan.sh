#!/usr/bin/env bash
# Builds the threaded tests with ThreadSanitizer in build/tsan and runs them (what CI runs):
# the PDF writer's, which finish pages on worker threads, with the converter's own tests; the
# publisher's, which draw real documents (a table over pages with links, cells merged across
# and down, a row taller than a page, a picture, a header and a footer) on the page workers
# at several jobs; and the live spell check's, whose worker checks words beside the
# user-interface thread.
#
#   scripts/tsan.sh [PDF_FILTER [SPELLING_FILTER [PUBLISH_FILTER]]]
#
# Only the three test programs and what they link are built (BUILD_JOBS at a time, 2 by
# default), optimised lightly so that the threads really overlap. A race report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TSAN_BUILD:-$root/build/tsan}"
filter="${1:-PageWorkers*:PageWorkersDocument*:PagesAhead*:FontLedger*:EMWParser*:MetafilePage*:MetafileBitmaps*:MetafileFont*}"
spelling_filter="${2:-NextWord*:LiveSpelling*:InstalledDictionaries*}"
publish_filter="${3:-PublishLayout.PagesDrawnAtOnce*}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g" \
    -DQUILLAMY_TSAN=ON -DQUILLAMY_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$build" --target pdf_tests editing_tests app_tests -j "${BUILD_JOBS:-2}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export FONTCONFIG_FILE="$root/tests/support/fonts.conf"
cd "$build"
"$build/tests/pdf_tests" --gtest_filter="$filter"
"$build/tests/editing_tests" --gtest_filter="$spelling_filter"
"$build/tests/app_tests" --gtest_filter="$publish_filter"
