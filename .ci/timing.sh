# Stage timing for setup.sh, test.sh and fuzz.sh (sourced, not run).

# The stage name of a build folder: build -> plain, build-asan -> asan, ...
stage_name() {
  local name
  name=$(basename "$1")
  name=${name#build-}
  [ "$name" = build ] && name=plain
  echo "$name"
}

# timed <label> <command...>: runs the command and reports its wall time; with
# ORVANE_STAGE_LOG set (CI), the time is also added to that file for the
# closing summary.
timed() {
  local label=$1 start=$SECONDS
  shift
  "$@"
  local seconds=$((SECONDS - start))
  echo "== $label: $seconds s"
  if [ -n "${ORVANE_STAGE_LOG:-}" ]; then echo "$label $seconds" >> "$ORVANE_STAGE_LOG"; fi
}
