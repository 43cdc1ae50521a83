#!/usr/bin/env bash
# Runs the benchmarks that carry speed goals (bench/goals.txt) in the plain,
# optimised build (build/), building what is missing first, and prints one
# line a row: its name, the figure, the baseline measured in the same run, the
# ratio and the goal; then "N passed, M failed" (rows at or under their goal
# pass). Medians of ORVANE_BENCH_REPETITIONS runs (5 by default), the runs of
# a row's benchmark and of its baseline taken in turn (in random order), so
# that both meet the same load of the machine.
#   ./bench.sh             every row
#   ./bench.sh <pattern>   the rows whose name or program matches the pattern
# A baseline "peer:<scene>" is the frame or step time that the peer engine
# (Debian's godot3-server, installed when missing) prints for that scene:
# bench/peers/<scene> when the scene is ours, else the peer scenes folder
# (ORVANE_PEER_SCENES, by default shared/peers/godot beside the checkout).
# A row that cannot be measured (its program is missing, crashes, runs longer
# than ORVANE_BENCH_TIMEOUT seconds (1800 by default) or reports no figure for
# it) is printed as failed with the reason, and the other rows go on; the
# status is then 1.
set -euo pipefail
peer_scenes=${ORVANE_PEER_SCENES:-}
if [ -n "$peer_scenes" ] && [ "${peer_scenes#/}" = "$peer_scenes" ]; then
  peer_scenes=$PWD/$peer_scenes
fi
cd "$(dirname "$0")"
root=$PWD
peer_scenes=${peer_scenes:-$root/../shared/peers/godot}
case "${1:-}" in
  -h|--help) sed -n '2,18s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "bench.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac
pattern=${1:-}
repetitions=${ORVANE_BENCH_REPETITIONS:-5}
time_limit=${ORVANE_BENCH_TIMEOUT:-1800}
goals=bench/goals.txt

rows=$(grep -v '^\s*#' "$goals" | grep -v '^\s*$' | sed 's/\s*|\s*/|/g; s/^\s*//; s/\s*$//')
if [ -n "$pattern" ]; then
  rows=$(echo "$rows" | grep -i -- "$pattern" || true)
fi
if [ -z "$rows" ]; then
  echo "bench.sh: no row matches \"$pattern\"" >&2
  exit 2
fi
programs=$(echo "$rows" | cut -d'|' -f2 | sort -u)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Lines "<program>|<benchmark>|<nanoseconds>|<reason>": a figure, or the reason
# there is none; the benchmark "*" stands for all of a program's.
results=$work/results
: > "$results"

# The plain build's programs the rows run (every benchmark program when no
# pattern narrows the rows, so that each still builds), beside what
# ./test.sh builds there.
if [ -n "$pattern" ]; then
  read -r -a targets <<< "$(echo "$programs" | tr '\n' ' ')"
else
  targets=(benchmarks)
fi
if ! ./setup.sh build "" --targets "${targets[@]}" > "$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  exit 1
fi

# The last line a failed program wrote to its standard error, if any, past
# what the benchmark library says of the machine and of its own build.
library_header='^([0-9]{4}-[0-9]{2}-[0-9]{2}T|Running |Run on |CPU Caches:|  L[0-9] |Load Average:|\*\*\*WARNING\*\*\*)'
last_words() {
  local words
  words=$(grep -v -E -e '^\s*$' -e "$library_header" "$1" | tail -n 1 | tr '|' '/' | cut -c 1-160 || true)
  if [ -n "$words" ]; then echo ": $words"; fi
}

# Why a command ended with the given status.
ending() {
  local status=$1
  if [ "$status" -eq 124 ]; then
    echo "ran longer than $time_limit s"
  elif [ "$status" -gt 128 ]; then
    echo "ended by SIG$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
  else
    echo "ended with status $status"
  fi
}

# Runs a program's benchmarks of the selected rows and adds their figures.
measure_program() {
  local program=$1 names status=0
  local report=$work/$program.json errors=$work/$program.err
  if [ ! -x "build/$program" ]; then
    echo "$program|*||build/$program was not built" >> "$results"
    return
  fi
  names=$(echo "$rows" | awk -F'|' -v p="$program" '$2 == p { print $3; print $4 }' | sort -u | paste -sd'|')
  # In a subshell of its own, whose word on a crash is not wanted: the row says it.
  ( timeout --kill-after=10 "$time_limit" "build/$program" \
      --benchmark_filter="^($names)(/(iterations|manual_time|real_time)[^/]*)*\$" \
      --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true \
      --benchmark_out="$report" --benchmark_out_format=json > /dev/null 2> "$errors" || exit $?
  ) 2> /dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$program|*||$program $(ending "$status")$(last_words "$errors")" >> "$results"
  elif ! python3 bench/figures.py "$report" 2> "$errors" | sed "s/^/$program|/" >> "$results"; then
    echo "$program|*||$(tail -n 1 "$errors")" >> "$results"
  fi
}

for program in $programs; do
  measure_program "$program"
done

# Peer baselines: the median of the peer's own figure (it prints "... <ms> ms
# per frame" or "... per step") over the repetitions, run on a copy of the scene.
peer_runner=
peer_reason=
peer_folder_missing_said=
# Installs the peer engine once; says why it cannot be had otherwise.
find_peer_runner() {
  [ -z "$peer_runner$peer_reason" ] || return 0
  if ! command -v godot3-server > /dev/null &&
     ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends godot3-server > "$work/apt.log" 2>&1; then
    peer_reason="godot3-server could not be installed$(last_words "$work/apt.log")"
    return 0
  fi
  peer_runner=godot3-server
}

# The folder of a peer scene: ours first, then the peer scenes folder.
scene_folder() {
  if [ -d "bench/peers/$1" ]; then
    echo "bench/peers/$1"
  elif [ -d "$peer_scenes/$1" ]; then
    echo "$peer_scenes/$1"
  fi
}

measure_peer() {
  local scene=$1 folder figures
  folder=$(scene_folder "$scene")
  if [ -z "$folder" ]; then
    if [ ! -d "$peer_scenes" ] && [ -z "$peer_folder_missing_said" ]; then
      echo "bench.sh: the peer scenes folder $peer_scenes is missing (set ORVANE_PEER_SCENES)" >&2
      peer_folder_missing_said=yes
    fi
    echo "peer|peer:$scene||peer scene $scene is in neither bench/peers nor $peer_scenes" >> "$results"
    return
  fi
  find_peer_runner
  if [ -n "$peer_reason" ]; then
    echo "peer|peer:$scene||$peer_reason" >> "$results"
    return
  fi
  cp -r "$folder" "$work/peer-$scene"
  figures=$(for _ in $(seq "$repetitions"); do
              timeout --kill-after=10 "$time_limit" "$peer_runner" --fixed-fps 60 --path "$work/peer-$scene" 2>/dev/null |
                sed -n 's/.*: \([0-9.]*\) ms per \(frame\|step\).*/\1/p' || true
            done | sort -n)
  if [ -z "$figures" ]; then
    echo "peer|peer:$scene||the peer printed no figure for $scene" >> "$results"
    return
  fi
  echo "$figures" | awk -v s="peer:$scene" '{ v[NR] = $1 } END { printf "peer|%s|%.6g|\n", s, v[int((NR + 1) / 2)] * 1e6 }' >> "$results"
}

for scene in $(echo "$rows" | cut -d'|' -f4 | grep '^peer:' | sort -u | cut -d: -f2 || true); do
  measure_peer "$scene"
done

# The table; nanoseconds in the unit that reads best. Ends with status 1 when
# a row could not be measured.
echo "$rows" | awk -F'|' -v results="$results" '
  function show(ns) {
    if (ns >= 1e6) return sprintf("%.2f ms", ns / 1e6)
    if (ns >= 1e3) return sprintf("%.1f us", ns / 1e3)
    return sprintf("%.1f ns", ns)
  }
  # Why the program gave no figure for the benchmark ("" when it gave one).
  function missing(program, benchmark) {
    if ((program "|*") in reason) return reason[program "|*"]
    if ((program "|" benchmark) in reason)
      return (program == "peer" ? "" : benchmark ": ") reason[program "|" benchmark]
    if (time[program "|" benchmark] == "") return program " gave no figure for " benchmark
    return ""
  }
  BEGIN {
    while ((getline line < results) > 0) {
      split(line, f, "|")
      if (f[3] != "") time[f[1] "|" f[2]] = f[3]
      else reason[f[1] "|" f[2]] = f[4]
    }
    printf "%-46s %12s %12s %9s %7s\n", "row", "figure", "baseline", "ratio", "goal"
  }
  {
    base_program = $4 ~ /^peer:/ ? "peer" : $2
    why = missing($2, $3)
    if (why == "") why = missing(base_program, $4)
    if (why == "" && time[base_program "|" $4] == 0) why = "the baseline " $4 " took no time"
    if (why != "") {
      printf "%-46s %12s %12s %9s %6sx  FAILED (not measured: %s)\n", $1, "-", "-", "-", $5, why
      ++failed; ++unmeasured; next
    }
    figure = time[$2 "|" $3]
    baseline = time[base_program "|" $4]
    ratio = figure / baseline
    verdict = ratio <= $5 ? "ok" : "FAILED"
    if (ratio <= $5) ++passed; else ++failed
    printf "%-46s %12s %12s %8.2fx %6sx  %s\n", $1, show(figure), show(baseline), ratio, $5, verdict
  }
  END { printf "%d passed, %d failed\n", passed, failed; exit unmeasured ? 1 : 0 }'
