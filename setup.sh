#!/usr/bin/env bash
# Shared set-up for run.sh and test.sh: installs the Debian packages that are
# missing, then configures and builds into the given build folder.
# Usage: setup.sh <build-dir> [sanitizer] [test file...]
#        (ORVANE_CONFIGURE_ONLY=1 in the environment: install and configure only)
#        setup.sh <build-dir> [sanitizer] --targets <target>...
# No test files: build everything. Test files (as "ObjectTests", or any other
# target name) narrow the build folder's tests to those files and build just
# them; --targets builds just the named targets and leaves the folder's tests
# as they are.
# The sanitizer is "", "address", "thread" or "fuzz" (the libFuzzer targets,
# built with clang).
# Where the output is not a terminal, the build's progress lines go to
# <build-dir>/build.log only: what the compiler says is shown as it comes.
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  -h|--help) sed -n '2,14s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "setup.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac
build_dir=${1:-build}
sanitize=${2:-}
shift $(( $# < 2 ? $# : 2 ))
test_files=()
targets_only=
if [ "${1:-}" = "--targets" ]; then
  shift
  targets_only=yes
else
  test_files=("$@")
fi
targets=("$@")
source .ci/timing.sh
stage=$(stage_name "$build_dir")
# The address-sanitizer build and the fuzzing build compile with clang: its
# unoptimised test code compiles in about half GCC's time, and the address
# build links every fuzz target as a libFuzzer program too. (The thread
# sanitizer's engine stays with GCC, whose runtime leaves operator new to the
# engine; its test programs compile with clang, as in the plain build, and so
# does the code it builds on the engine: see CMakeLists.txt.)
options=()
case "$sanitize" in
  address) options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  fuzz) options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON)
        sanitize="" ;;
esac

packages=(build-essential cmake ninja-build ccache pkg-config
          libgtest-dev libgmock-dev googletest libbenchmark-dev libsparsehash-dev
          libpng-dev libjpeg62-turbo-dev zlib1g-dev libbullet-dev libbox2d-dev
          libglu1-mesa-dev)
# The shader text scanner and parser are generated at build time.
packages+=(flex bison)
# OpenGL ES on Mesa's software rasteriser; libcrypto for digests.
packages+=(libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libssl-dev)
# The JSON benchmark reads the same texts with a packaged JSON library
# alongside; the player reads its device profile and input script with it.
packages+=(nlohmann-json3-dev)
# The linker: several times faster than the default one on the engine's programs.
packages+=(lld)
# The player's desktop window (Xlib), and the virtual X server its test shows it on.
packages+=(libx11-dev xvfb xauth)
# ./bench.sh reads the benchmark programs' JSON reports with Python.
packages+=(python3)
# Web requests over libcurl (its headers; the engine opens libcurl.so.4 of
# libcurl4, which they depend on, at run time), LZMA-compressed web files (the
# decoder's C sources come with the headers), and the HTTP server the request
# tests run.
packages+=(libcurl4-openssl-dev lzma-dev libcpp-httplib-dev)
# Identifiers (the vendor identifier, unique names): libuuid.
packages+=(uuid-dev)
# Navigation: Recast bakes navigation meshes in the data builder; the engine's
# own runtime mesh uses Detour's search-node pool and geometry helpers, and the
# benchmarks and comparison tests run Detour itself on the same bake.
packages+=(librecast-dev)
# Fonts: FreeType, and the packaged fonts the font code finds on the device.
packages+=(libfreetype-dev fonts-dejavu-core fonts-wqy-zenhei)
# Video files: FFmpeg's demuxers, decoders and scaler (the engine opens them
# at run time; their headers, and the encoders the video tests write their
# fixtures with, at build time).
packages+=(libavformat-dev libavcodec-dev libswscale-dev libavutil-dev)
# Sound: the decoders (libsndfile for WAV, AIFF, FLAC, raw PCM and Ogg
# Vorbis, libmpg123 for MPEG audio, libxmp for tracker modules) and ALSA,
# the device output.
packages+=(libsndfile1-dev libmpg123-dev libxmp-dev libasound2-dev)
# Multiplayer: the peer's transport over UDP is ENet.
packages+=(libenet-dev)
if [ "$sanitize" = "address" ] || [ "$sanitize" = "thread" ]; then
  packages+=(libclang-rt-dev)
fi
if [ ${#options[@]} -gt 0 ]; then
  packages+=(clang libclang-rt-dev)
fi
# A plain build's test programs compile with clang too (only the named
# targets are built with --targets, which need no tests).
if [ -z "$targets_only" ]; then
  packages+=(clang)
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
  # Named test files narrow the folder's tests to them (and what else is named).
  local test_file_list
  test_file_list=$(IFS=';'; echo "${test_files[*]}")
  cmake -S . -B "$build_dir" -G Ninja "${options[@]}" -DORVANE_SANITIZE="$sanitize" \
        -DORVANE_TEST_FILES="$test_file_list" >/dev/null
}

build() {
  local command=(cmake --build "$build_dir" -j "$(nproc)")
  if [ ${#targets[@]} -gt 0 ]; then
    command+=(--target "${targets[@]}")
  fi
  if [ -t 1 ]; then
    "${command[@]}"
    return
  fi
  # Ninja's "[n/m] ..." lines only say how far the build is.
  local log=$build_dir/build.log status=0
  "${command[@]}" 2>&1 | tee "$log" | grep --line-buffered -v '^\[[0-9]*/[0-9]*\] ' || status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || echo "The build failed: $log holds all it printed" >&2
  return "$status"
}

timed "$stage set-up" install_and_configure
# ORVANE_CONFIGURE_ONLY=1: installs and configures, builds nothing.
if [ -z "${ORVANE_CONFIGURE_ONLY:-}" ]; then
  timed "$stage build" build
fi
