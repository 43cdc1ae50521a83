#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh build
exec ./build/orvane-player "$@"
