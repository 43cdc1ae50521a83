#!/usr/bin/env bash
# Installs what is missing, builds, writes the race's data with the data
# builder and plays the race headless: every frame drawn through the
# OpenGL ES 3.0 device, every 30th frame and the last one saved as PNG files
# into build/frames/, the finishing order and lap times printed at the end.
set -euo pipefail
cd "$(dirname "$0")"
# Only what the race needs is built: the player, the data builder and what
# they link (./test.sh builds the rest into the same folder).
./setup.sh build "" --targets orvane-player orvane-databuilder
# The player's data folder is "Data" beside the program: four cars, one lap,
# a 3 s countdown.
rm -rf build/Data build/frames
./build/orvane-databuilder -race build/Data 4 1 3
# Batch mode runs on a simulated clock, so the race takes as long as its work
# and plays the same every time; the run ends with the frame that prints
# "Race over" (or fails after 3 minutes of race time).
./build/orvane-player -appfolder build -batchmode -frames 5400 -width 960 -height 540 \
  -framesfolder build/frames -untillog "Race over" "$@"
# The README's picture is frame 180 of this run (the field just after the
# start); runs with options of their own leave it alone.
if [ $# -eq 0 ]; then
  cp build/frames/frame_00180.png docs/race.png
fi
