#!/usr/bin/env bash
# Installs what is missing, builds, writes the demo data with the data builder
# and runs the player on it.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh build
# The player's data folder is "Data" beside the program.
./build/orvane-databuilder build/Data
# Headless for now: a bounded number of frames (5 s at 30 frames a second) in batch mode.
exec ./build/orvane-player -appfolder build -batchmode -frames 150 "$@"
