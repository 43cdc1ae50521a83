#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh                 AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --asan          the same
#   ./test.sh --plain         the optimised build ./run.sh plays, in build/
#   ./test.sh --tsan          ThreadSanitizer build in build-tsan/
#   ... --only "A B"          build and run only the test programs A and B
# ORVANE_SANITIZE=address|thread|none in the environment does the same as the flags.
set -euo pipefail
cd "$(dirname "$0")"
sanitize=${ORVANE_SANITIZE:-address}
only=""
usage="usage: $0 [--asan|--plain|--tsan] [--only \"program ...\"]"
while [ $# -gt 0 ]; do
  case "$1" in
    --asan) sanitize=address ;;
    --plain) sanitize=none ;;
    --tsan) sanitize=thread ;;
    --only) shift; only=${1:-} ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
if [ "$sanitize" = none ]; then sanitize=""; fi
case "$sanitize" in
  address) build_dir=build-asan
           # Every program of the run, as the player does of its own
           # (Classes/main.cpp): the runtime's __tls_get_addr interception
           # takes a dynamic thread-local block 16 bytes past a page boundary
           # for one with an old C library's header, reads the allocator's
           # chunk header as its range, and crashes the exit leak check of a
           # process that loaded the GL driver; the leak check still reaches
           # those blocks without it.
           export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
           # Leaks of system libraries the leak checker is not to report.
           export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" ;;
  thread) build_dir=build-tsan ;;
  *) build_dir=build ;;
esac
# The player and the tools keep preferences and progress in the documents
# folder: the tests' runs keep theirs in the build folder, never in the
# user's own (nor shared with another checkout's tests).
export XDG_DATA_HOME=$PWD/$build_dir/test-documents
rm -rf "$XDG_DATA_HOME"
mkdir -p "$XDG_DATA_HOME"
if [ -n "$only" ]; then
  read -r -a programs <<< "$only"
  ./setup.sh "$build_dir" "$sanitize" "${programs[@]}"
  labels="^($(IFS='|'; echo "${programs[*]}"))\$"
  filter=(-L "$labels")
else
  ./setup.sh "$build_dir" "$sanitize"
  filter=()
fi
# Test processes spend much of their time faulting in memory (process start,
# the sanitizers' shadow memory), which does not scale with cores: on an
# 8-core machine half the cores finish the sanitizer run in the same time as
# all of them, with about half the CPU time. On two cores or fewer one test
# more than there are cores runs at a time: the window tests, paced in real
# time, leave a core idle otherwise (the address-sanitizer run on two cores:
# 235 s with two at a time, 217 s with three).
jobs=$(nproc)
if [ "$jobs" -gt 2 ]; then jobs=$((jobs / 2)); else jobs=$((jobs + 1)); fi
# Every line CTest prints goes to the log; the terminal gets the output of
# each test that failed, in full, and the verdict last.
log=$build_dir/tests.log
status=0
run_tests() { (cd "$build_dir" && ctest --output-on-failure -j "$jobs" "${filter[@]}") > "$log" 2>&1 || status=$?; }
source .ci/timing.sh
timed "$(stage_name "$build_dir") tests" run_tests
.ci/test-report "$log"
exit "$status"

