#!/usr/bin/env bash
# The libFuzzer targets (fuzz/<Name>Fuzz.cpp), built with clang under the
# address and undefined-behaviour sanitizers into build-fuzz/.
#   ./fuzz.sh <Name>Fuzz [minutes]   fuzzes one target (10 minutes by default),
#                                    from its seeds in fuzz/corpus/<Name>/ and the
#                                    ones it writes itself; the inputs it finds go
#                                    to build-fuzz/corpus/<Name>/, failing inputs
#                                    to build-fuzz/findings/<Name>/
#   ./fuzz.sh --replay               builds every target and runs each once over
#                                    its seeds (CI)
# A target may write seeds of its own (files the data builder makes) into the
# folder ORVANE_FUZZ_SEEDS names: build-fuzz/seeds/<Name>/.
# A fuzzing run reports an input that runs longer than fuzz_timeout seconds
# as a hang (libFuzzer's own default waits 20 minutes).
set -euo pipefail
cd "$(dirname "$0")"

fuzz_timeout=25
# Leaks of system libraries the leak check is not to report, as in the tests.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

targets=()
for source in fuzz/*Fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

# The seed folders of a target that exist (its written seeds afresh).
seed_folders() {
  local name=${1%Fuzz}
  rm -rf "build-fuzz/seeds/$name"
  mkdir -p "build-fuzz/seeds/$name"
  [ -d "fuzz/corpus/$name" ] && echo "fuzz/corpus/$name"
  echo "build-fuzz/seeds/$name"
}
# The level-load target runs one player for all inputs, which keeps caches and
# logs between them and is torn down at exit under libFuzzer's own containers:
# neither leak check applies (the tests count the objects a damaged level
# leaves behind instead).
target_flags() {
  case "$1" in
    LevelLoadFuzz) echo "-detect_leaks=0" ;;
  esac
}
target_asan_options() {
  case "$1" in
    LevelLoadFuzz) echo "detect_leaks=0" ;;
  esac
}

if [ "${1:-}" = "--replay" ]; then
  ./setup.sh build-fuzz fuzz "${targets[@]}"
  replay() {
    local target
    local target folders flags
    for target in "${targets[@]}"; do
      mapfile -t folders < <(seed_folders "$target")
      read -r -a flags <<< "$(target_flags "$target")"
      ASAN_OPTIONS="$(target_asan_options "$target")" ORVANE_FUZZ_SEEDS="build-fuzz/seeds/${target%Fuzz}" \
        ./build-fuzz/"$target" "${flags[@]}" -runs=0 "${folders[@]}"
    done
  }
  source .ci/timing.sh
  timed "fuzz replays" replay
  exit 0
fi

target=${1:-}
minutes=${2:-10}
if [[ ! " ${targets[*]} " == *" $target "* ]] || [[ ! "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -eq 0 ]; then
  echo "usage: $0 <target> [minutes]   targets: ${targets[*]}" >&2
  echo "       $0 --replay" >&2
  exit 2
fi
./setup.sh build-fuzz fuzz "$target"
name=${target%Fuzz}
mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name"
mapfile -t folders < <(seed_folders "$target")
read -r -a flags <<< "$(target_flags "$target")"
ASAN_OPTIONS="$(target_asan_options "$target")" ORVANE_FUZZ_SEEDS="build-fuzz/seeds/$name" exec ./build-fuzz/"$target" "${flags[@]}" \
  -max_total_time=$((minutes * 60)) -timeout="$fuzz_timeout" -artifact_prefix="build-fuzz/findings/$name/" "build-fuzz/corpus/$name" "${folders[@]}"
