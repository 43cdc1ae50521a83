#!/usr/bin/env bash
# The libFuzzer targets (fuzz/<Name>Fuzz.cpp), built with clang under the
# address and undefined-behaviour sanitizers into build-fuzz/.
#   ./fuzz.sh <Name>Fuzz [minutes]   fuzzes one target (10 minutes by default),
#                                    from its seeds in fuzz/corpus/<Name>/; the
#                                    inputs it finds go to build-fuzz/corpus/<Name>/,
#                                    failing inputs to build-fuzz/findings/<Name>/
#   ./fuzz.sh --replay               builds every target and runs each once over
#                                    its seeds (CI)
set -euo pipefail
cd "$(dirname "$0")"

targets=()
for source in fuzz/*Fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

if [ "${1:-}" = "--replay" ]; then
  ./setup.sh build-fuzz fuzz "${targets[@]}"
  replay() {
    local target
    for target in "${targets[@]}"; do
      ./build-fuzz/"$target" -runs=0 "fuzz/corpus/${target%Fuzz}"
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
exec ./build-fuzz/"$target" -max_total_time=$((minutes * 60)) -artifact_prefix="build-fuzz/findings/$name/" \
  "build-fuzz/corpus/$name" "fuzz/corpus/$name"
