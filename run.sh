#!/usr/bin/env bash
# Installs what is missing, builds, writes the race's data with the data
# builder (with the game's front end: the race screen, the race scene
# controller and the results) and plays the race headless: every frame drawn
# through the OpenGL ES 3.0 device, every 30th frame and the last one saved as
# PNG files into build/frames/, frame 180 copied to build/race.png, and the
# race's sound mixed into build/frames/race.wav (32-bit float). The run ends
# three seconds after the player's car finishes, with the results and their
# stars on the screen; the stars the game stored (in the preferences of
# build/documents/, emptied first so that every run starts afresh) are
# printed last.
#
# The player's whole log (both streams) goes to build/player.log; the
# terminal shows the build's progress, the race's own lines (the countdown,
# the player's finish, the finishing order with lap times, the frame count)
# and any warning or error, then the stars stored and where the frames, the
# picture and the log are. The exit status is the player's.
#
#   ./run.sh                        the race
#   ./run.sh -audiowav <file>       the race, its sound mixed into that WAV
#                                   file instead: ./run.sh -audiowav build/race.wav
#   ./run.sh -- <player options>    the race with more options for the player,
#                                   given ahead of this script's own, so they
#                                   win (the player takes the first of a
#                                   repeated option): ./run.sh -- -window
#   ./run.sh -help (or --help, -h)  the usage
# Any other option is refused with the usage and status 2.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'EOF'
usage: ./run.sh [-audiowav <file>] [-- <player options>...]
  -audiowav <file>     mix the race's sound into this WAV file (32-bit float) instead of build/frames/race.wav
  -- <player options>  give the player these options ahead of the script's own (./build/orvane-player -help lists them)
  -help, --help, -h    print this text and quit
EOF
}

player_options=()
script_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    -help | --help | -h) usage; exit 0 ;;
    -audiowav)
      if [ $# -lt 2 ] || [ -z "$2" ]; then echo "-audiowav needs a file path" >&2; usage >&2; exit 2; fi
      script_options+=(-audiowav "$2"); shift 2 ;;
    --) shift; player_options=("$@"); break ;;
    *) echo "Unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
done

# Left out of the terminal: the start-up's report of the device and the
# engine, and the script trace ("Namespace.Class:Method (Types)" lines), source
# line and blank lines that end each message, and the race HUD's line of
# every GUI pass while its start banner shows.
quiet='^(Rendering API level: |Renderer: |Vendor: |Version: |Creating OpenGL ES |Initialize engine version: |Start banner showing$|[A-Za-z_][A-Za-z0-9_.]*:[A-Za-z_][A-Za-z0-9_]* \(.*\)$|\(Filename: .* Line: [0-9]+\)$|[[:space:]]*$)'
show() { grep -vE "$quiet" "$@" || true; }

# Only what the race needs is built: the player, the data builder and what
# they link (./test.sh builds the rest into the same folder).
./setup.sh build "" --targets orvane-player orvane-databuilder orvane-progress
# The player's data folder is "Data" beside the program: four cars, one lap,
# a 3 s countdown, the game's front end.
rm -rf build/Data build/frames build/race.png build/documents
./build/orvane-databuilder -race build/Data 4 1 3 -frontend 2>&1 | show
# The game keeps its progress in the documents folder, "orvane" in
# XDG_DATA_HOME.
mkdir -p build/documents
export XDG_DATA_HOME="$PWD/build/documents"
# Batch mode runs on a simulated clock, so the race takes as long as its work
# and plays the same every time; the race asks for 60 frames per second, so
# a frame is 1/60 s of race time. The race is over when the player's car is
# home (about frame 1,350: "Race over"); the run ends 180 frames (3 s) later,
# once the results have revealed their stars (the last at 2 s), or fails after
# 90 s of race time.
if [ ${#script_options[@]} -eq 0 ]; then
  mkdir -p build/frames
  script_options=(-audiowav build/frames/race.wav)
fi
status=0
./build/orvane-player "${player_options[@]}" -appfolder build -batchmode -frames 5400 -width 960 -height 540 \
  -framesfolder build/frames -untillog "Race over" -afterlog 180 "${script_options[@]}" > build/player.log 2>&1 ||
  status=$?
show build/player.log
echo
echo "Stars stored:"
./build/orvane-progress build/documents/orvane 2>&1 | sed 's/^/  /' || true
# The README's picture (docs/race.png) is frame 180 of this run (3 s in: the
# field just after the start).
if [ -f build/frames/frame_00180.png ]; then
  cp build/frames/frame_00180.png build/race.png
fi
echo
if [ -d build/frames ]; then
  echo "Frames:  build/frames/ ($(find build/frames -name '*.png' | wc -l) PNG files)"
fi
if [ -f build/race.png ]; then
  echo "Picture: build/race.png (frame 180)"
fi
if [ ${#script_options[@]} -gt 0 ] && [ -f "${script_options[1]}" ]; then
  echo "Sound:   ${script_options[1]}"
fi
echo "Log:     build/player.log"
exit "$status"
