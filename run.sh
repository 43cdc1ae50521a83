#!/usr/bin/env bash
# Installs what is missing, builds, writes the game's data with the data
# builder (-game: the menu and the race scenes, and beside them the walk, an
# input script of taps on the screens' buttons and captures of each screen)
# and plays the walk headless in batch mode at 480 x 320 through the OpenGL
# ES 3.0 device: menu, level selection, level 0, garage, buying car 1, play,
# loading, the race (one lap, the player's car on its autopilot), the
# results and back to the menu. Each screen the walk reaches is saved as a
# PNG file into build/frames/ (with every 30th frame). The game keeps its
# progress in the preferences of build/documents/, emptied first so that
# every run is the same; a second short run starts from what the walk
# stored, and the progress read back is printed last. Nothing it writes is
# outside build/.
#
# The player's whole log (both streams) goes to build/player.log; the
# terminal shows the build's progress, each screen reached, the race's own
# lines (the countdown, the player's finish, the finishing order with lap
# times), any warning or error, then the progress stored, the showcase's
# pictures and where the frames and the logs are (the showcase's in
# build/showcase.log). The exit status is the player's.
#
# After the walk comes the engine's showcase of what the game's screens do
# not show (the data builder writes it into build/Data/Showcase): navigation
# agents walking to their targets round boxes and round each other, one of
# them over an off-mesh link up to an island, seen through two camera
# effects (a glow and a twirl); a short batch run saves three pictures of it
# into build/frames/showcase/.
#
#   ./run.sh                        the walk, then the showcase
#   ./run.sh -window                the game in a window, in real time, to
#                                   play with the mouse and the keys (its
#                                   progress in your own documents folder)
#   ./run.sh -audiowav <file>       the walk, its sound mixed into that WAV file
#   ./run.sh -- <player options>    more options for the player, given ahead
#                                   of this script's own, so they win (the
#                                   player takes the first of a repeated option)
#   ./run.sh -help (or --help, -h)  the usage
# Any other option is refused with the usage and status 2.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'EOT'
usage: ./run.sh [-window] [-audiowav <file>] [-- <player options>...]
  -window              play the game in a window, in real time (mouse and keys; progress kept in your own folder)
  -audiowav <file>     mix the walk's sound into this WAV file (32-bit float)
  -- <player options>  give the player these options ahead of the script's own (./build/orvane-player -help lists them)
  -help, --help, -h    print this text and quit
EOT
}

player_options=()
script_options=()
window=0
while [ $# -gt 0 ]; do
  case "$1" in
    -help | --help | -h) usage; exit 0 ;;
    -window) window=1; shift ;;
    -audiowav)
      if [ $# -lt 2 ] || [ -z "$2" ]; then echo "-audiowav needs a file path" >&2; usage >&2; exit 2; fi
      script_options+=(-audiowav "$2"); shift 2 ;;
    --) shift; player_options=("$@"); break ;;
    *) echo "Unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
done

# Left out of the terminal: the start-up's report of the device and the
# engine, the asset clean-up's report at each scene change, and the script
# trace ("Namespace.Class:Method (Types)" lines), source line and blank lines
# that end each message.
quiet='^(Rendering API level: |Renderer: |Vendor: |Version: |Creating OpenGL ES |Initialize engine version: |Start banner showing$|UnloadTime: |Unloading [0-9]+ [Uu]nused |Total: [0-9.]+ ms \(FindLiveObjects|[A-Za-z_][A-Za-z0-9_.]*:[A-Za-z_][A-Za-z0-9_]* \(.*\)$|\(Filename: .* Line: [0-9]+\)$|[[:space:]]*$)'
show() { grep -vE "$quiet" "$@" || true; }
# A screen the walk reached, in its place among the other lines, as "Screen: <name> (frame <n>)".
screens() { sed -E 's|^Frame ([0-9]+) captured into (.*/)?([^/]+)\.png$|Screen: \3 (frame \1)|'; }

# Only what the game needs is built: the player, the data builder and what
# they link (./test.sh builds the rest into the same folder).
./setup.sh build "" --targets orvane-player orvane-databuilder orvane-progress
rm -rf build/Data build/frames
./build/orvane-databuilder -game build/Data 2>&1 | show

if [ "$window" -eq 1 ]; then
  # Real time, no walk: the player drives with the arrows or WASD and the
  # on-screen buttons (the mouse is a finger); the progress is the user's own.
  status=0
  # The screen the game's menu is laid out for.
  ./build/orvane-player "${player_options[@]}" -appfolder build -window -width 480 -height 320 \
    "${script_options[@]}" > build/player.log 2>&1 || status=$?
  show build/player.log
  echo "Log:     build/player.log"
  exit "$status"
fi

# The game keeps its progress in the documents folder, "orvane" in
# XDG_DATA_HOME; the walk starts from none.
rm -rf build/documents
mkdir -p build/documents build/frames
export XDG_DATA_HOME="$PWD/build/documents"
own_options=${#script_options[@]}
if [ "$own_options" -eq 0 ]; then
  script_options=(-audiowav build/frames/walk.wav)
fi
# Batch mode runs on a simulated clock, so the walk takes as long as its work
# and plays the same every time. The walk ends the run itself (its last
# entry terminates the application) once it is back at the level selection.
status=0
./build/orvane-player "${player_options[@]}" -appfolder build -batchmode -frames 20000 -width 480 -height 320 \
  -inputscript build/Data/walk.json -framesfolder build/frames "${script_options[@]}" > build/player.log 2>&1 ||
  status=$?
show build/player.log | screens
# A second short run starts from the progress the walk stored (and stores it again).
./build/orvane-player -appfolder build -batchmode -frames 30 -width 480 -height 320 > build/player-second.log 2>&1 ||
  status=$?
echo
echo "Progress stored (read back after a second run):"
./build/orvane-progress -all build/documents/orvane 2>&1 | sed 's/^/  /' || true
# The showcase, on a simulated clock as the walk: its input script saves
# three pictures and ends the run after about four seconds of play. Its
# preferences stay out of the game's progress.
mkdir -p build/frames/showcase
echo
echo "Showcase (navigation agents and camera effects):"
XDG_DATA_HOME="$PWD/build/showcase-documents" ./build/orvane-player -appfolder build/Data/Showcase -batchmode \
  -frames 600 -width 480 -height 320 -inputscript build/Data/Showcase/showcase.json \
  -framesfolder build/frames/showcase > build/showcase.log 2>&1 || status=$?
show build/showcase.log | screens | sed -e '/^-> application/d' -e 's/^/  /'
echo
echo "Frames:  build/frames/ ($(find build/frames -name '*.png' | wc -l) PNG files)"
if [ ${#script_options[@]} -gt 0 ] && [ "${script_options[0]}" = "-audiowav" ] && [ -f "${script_options[1]}" ]; then
  echo "Sound:   ${script_options[1]}"
fi
echo "Log:     build/player.log (the showcase's: build/showcase.log)"
exit "$status"
