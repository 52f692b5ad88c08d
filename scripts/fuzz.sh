#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs them.
#
#   scripts/fuzz.sh build                     configure build/fuzz and build every harness
#   scripts/fuzz.sh seeds [TARGET...]         build, then replay each harness's seeds and kept
#                                             inputs once (what CI runs)
#   scripts/fuzz.sh run SECONDS [TARGET...]   build, then fuzz each harness for SECONDS
#
# Every input has FUZZ_TIMEOUT seconds (10 by default): a slower input is reported as a
# timeout and kept like a crash, so exponential inputs are found as well as crashes. Runs go
# FUZZ_JOBS at a time (3 by default). A harness's new inputs collect in
# build/fuzz/corpus/<target>; what it finds is written to build/fuzz/findings/<target>-*, and
# its log to build/fuzz/logs/<target>.log. Leaks are checked, less the suppressions in
# fuzz/lsan.supp (fontconfig's configuration, built once per process). A new build folder is
# configured as FUZZ_BUILD_TYPE (Debug by default; CI takes None, the quickest to compile).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD:-$root/build/fuzz}"
timeout="${FUZZ_TIMEOUT:-10}"
jobs="${FUZZ_JOBS:-3}"

usage() {
  sed -n '2,15p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit 2
}

build_targets() {
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${FUZZ_BUILD_TYPE:-Debug}" \
      -DQUILLAMY_FUZZ=ON -DQUILLAMY_TESTS=OFF >/dev/null
  fi
  cmake --build "$build" --target fuzz_targets -j "${BUILD_JOBS:-$(nproc)}"
}

export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# One run of a harness: $1 target, $2 seconds (0: the seeds once), then its seed folders.
run_one() {
  local name="$1" seconds="$2"
  shift 2
  local kept="$root/tests/data/fuzz_reproducers/$name" corpus="$build/corpus/$name"
  local inputs=()
  for d in "$@"; do [ -e "$d" ] && inputs+=("$d"); done
  [ -d "$kept" ] && inputs+=("$kept")
  mkdir -p "$build/findings" "$build/logs" "$corpus"
  local args=(-timeout="$timeout" -artifact_prefix="$build/findings/$name-" -print_final_stats=1)
  if [ "$seconds" -eq 0 ]; then
    args+=(-runs=0)
  else
    # New inputs go to the first folder only; the seeds stay as they are.
    args+=(-max_total_time="$seconds")
    inputs=("$corpus" "${inputs[@]}")
  fi
  if "$build/bin/$name" "${args[@]}" "${inputs[@]}" >"$build/logs/$name.log" 2>&1; then
    echo "ok      $name"
  else
    echo "FAILED  $name (see $build/logs/$name.log; inputs in $build/findings/$name-*)"
    return 1
  fi
}

mode="${1:-}"
[ -n "$mode" ] || usage
shift
seconds=0
case "$mode" in
  build)
    build_targets
    exit 0
    ;;
  seeds) ;;
  run)
    [ $# -ge 1 ] || usage
    seconds="$1"
    shift
    ;;
  *) usage ;;
esac
build_targets
declare -a wanted=("$@")
failed=0
running=0
pids=()
while read -r name seeds; do
  [ -n "$name" ] || continue
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " =~ " $name " ]]; then continue; fi
  # shellcheck disable=SC2086
  run_one "$name" "$seconds" $seeds &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done <"$build/fuzz_targets.txt"
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
