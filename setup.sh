#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs the Debian packages that are
# missing, then configures and builds into the given build folder.
# Usage: setup.sh <build-dir> [sanitizer] [target...]   (no targets: build everything)
# The sanitizer is "", "address", "thread" or "fuzz" (the libFuzzer targets,
# built with clang).
set -euo pipefail
cd "$(dirname "$0")"
build_dir=${1:-build}
sanitize=${2:-}
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
source .ci/timing.sh
stage=$(stage_name "$build_dir")
compilers=()
if [ "$sanitize" = "fuzz" ]; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  sanitize=""
fi

packages=(build-essential cmake ninja-build ccache pkg-config
          libgtest-dev libgmock-dev googletest libbenchmark-dev libsparsehash-dev
          libpng-dev libjpeg62-turbo-dev zlib1g-dev libbullet-dev libbox2d-dev
          libglu1-mesa-dev)
# The shader text scanner and parser are generated at build time.
packages+=(flex bison)
# OpenGL ES on Mesa's software rasteriser; libcrypto for digests.
packages+=(libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libssl-dev)
# The JSON benchmark reads the same texts with a packaged JSON library alongside.
packages+=(nlohmann-json3-dev)
# The linker: several times faster than the default one on the engine's programs.
packages+=(lld)
# The player's desktop window (Xlib), and the virtual X server its test shows it on.
packages+=(libx11-dev xvfb xauth)
if [ "$sanitize" = "address" ] || [ "$sanitize" = "thread" ]; then
  packages+=(libclang-rt-dev)
fi
if [ ${#compilers[@]} -gt 0 ]; then
  packages+=(clang libclang-rt-dev)
fi
# Installs the packages that are missing, then configures the build folder.
install_and_configure() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  # The compiler cache holds the plain and both sanitizer trees of the engine
  # at its full size, for every checkout on the machine.
  ccache --max-size=20G >/dev/null
  # Named targets build only the test files among them (and what else is named).
  local test_files
  test_files=$(IFS=';'; echo "${targets[*]}")
  cmake -S . -B "$build_dir" -G Ninja "${compilers[@]}" -DORVANE_SANITIZE="$sanitize" \
        -DORVANE_TEST_FILES="$test_files" >/dev/null
}

build() {
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$build_dir" -j "$(nproc)"
  fi
}

timed "$stage set-up" install_and_configure
timed "$stage build" build
