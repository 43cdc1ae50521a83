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
# (ORVANE_PEER_SCENES, by default ../shared/peers/godot).
set -euo pipefail
cd "$(dirname "$0")"
pattern=${1:-}
repetitions=${ORVANE_BENCH_REPETITIONS:-5}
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
results=$(mktemp)
log=$(mktemp)
peer_copy=$(mktemp -d)
trap 'rm -rf "$results" "$log" "$peer_copy"' EXIT
# The whole plain build, as ./test.sh makes it (naming targets here would
# narrow the build folder's tests to them).
if ! ./setup.sh build "" > "$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
for program in $programs; do
  names=$(echo "$rows" | awk -F'|' -v p="$program" '$2 == p { print $3; print $4 }' | sort -u | paste -sd'|')
  ./build/"$program" --benchmark_filter="^($names)(/(iterations|manual_time|real_time)[^/]*)*\$" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, -v p="$program" -v r="$repetitions" '
      NR > 1 {
        name = $1; gsub(/"/, "", name)
        # Fixed iteration counts and manual or real timing suffix the name.
        gsub(/\/(iterations:[0-9]+|manual_time|real_time)/, "", name)
        if (r > 1 && !sub(/_median$/, "", name)) next
        if (r == 1 && name ~ /_(mean|median|stddev|cv)$/) next
        scale = ($5 ~ /ms/) ? 1e6 : ($5 ~ /us/) ? 1e3 : ($5 ~ /^"?s"?$/) ? 1e9 : 1
        printf "%s|%s|%.6g\n", p, name, $3 * scale
      }' >> "$results"
done

# Peer baselines: the median of the peer's own figure (it prints "... <ms> ms
# per frame" or "... per step") over the repetitions, run on a copy of the scene.
peer_scenes=${ORVANE_PEER_SCENES:-../shared/peers/godot}
for scene in $(echo "$rows" | cut -d'|' -f4 | grep '^peer:' | sort -u | cut -d: -f2); do
  scene_dir=bench/peers/$scene
  [ -d "$scene_dir" ] || scene_dir=$peer_scenes/$scene
  if [ ! -d "$scene_dir" ]; then
    echo "bench.sh: peer scene $scene not found in bench/peers or $peer_scenes (set ORVANE_PEER_SCENES)" >&2
    continue
  fi
  if ! command -v godot3-server >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends godot3-server > "$log" 2>&1 ||
      { cat "$log" >&2; exit 1; }
  fi
  cp -r "$scene_dir" "$peer_copy/$scene"
  for _ in $(seq "$repetitions"); do
    godot3-server --fixed-fps 60 --path "$peer_copy/$scene" 2>/dev/null | sed -n 's/.*: \([0-9.]*\) ms per \(frame\|step\).*/\1/p'
  done | sort -n | awk -v s="peer:$scene" '{ v[NR] = $1 } END { if (NR) printf "peer|%s|%.6g\n", s, v[int((NR + 1) / 2)] * 1e6 }' >> "$results"
done

# Nanoseconds in the unit that reads best.
echo "$rows" | awk -F'|' -v results="$results" '
  function show(ns) {
    if (ns >= 1e6) return sprintf("%.2f ms", ns / 1e6)
    if (ns >= 1e3) return sprintf("%.1f us", ns / 1e3)
    return sprintf("%.1f ns", ns)
  }
  BEGIN {
    while ((getline line < results) > 0) { split(line, f, "|"); time[f[1] "|" f[2]] = f[3] }
    printf "%-46s %12s %12s %9s %7s\n", "row", "figure", "baseline", "ratio", "goal"
  }
  {
    figure = time[$2 "|" $3]
    baseline = $4 ~ /^peer:/ ? time["peer|" $4] : time[$2 "|" $4]
    if (figure == "" || baseline == "" || baseline == 0) {
      printf "%-46s %12s %12s %9s %6sx  FAILED (not measured)\n", $1, "-", "-", "-", $5
      ++failed; next
    }
    ratio = figure / baseline
    verdict = ratio <= $5 ? "ok" : "FAILED"
    if (ratio <= $5) ++passed; else ++failed
    printf "%-46s %12s %12s %8.2fx %6sx  %s\n", $1, show(figure), show(baseline), ratio, $5, verdict
  }
  END { printf "%d passed, %d failed\n", passed, failed }'
