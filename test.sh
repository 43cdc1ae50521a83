#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh           plain build in build/
#   ./test.sh --asan    AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --tsan    ThreadSanitizer build in build-tsan/
# ORVANE_SANITIZE=address|thread in the environment does the same as the flags.
set -euo pipefail
cd "$(dirname "$0")"
sanitize=${ORVANE_SANITIZE:-}
case "${1:-}" in
  --asan) sanitize=address ;;
  --tsan) sanitize=thread ;;
  "") ;;
  *) echo "usage: $0 [--asan|--tsan]" >&2; exit 2 ;;
esac
case "$sanitize" in
  address) build_dir=build-asan ;;
  thread) build_dir=build-tsan ;;
  *) build_dir=build ;;
esac
./setup.sh "$build_dir" "$sanitize"
cd "$build_dir"
ctest --output-on-failure -j "$(nproc)"
