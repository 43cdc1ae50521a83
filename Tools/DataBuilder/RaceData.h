#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataBuilder;

// The race as a data folder for the player: "mainData" holds the global
// managers and the race scene (scene 0). The scene is the race track of
// RaceTrack (ground tiles, walls, waypoints with speed windows in the bends,
// the start/finish line with a "START" text mesh over it), the race manager
// with its chase camera (whose GUI layer draws the title "Orvane" in the
// screen's top-left corner), beside the title an overlay canvas with a
// nine-sliced, a radially filled and a tiled image (RaceOverlayData), and AI cars
// on the grid: even slots basic AI racers, odd slots advanced ones (their
// driving styles cycling through the built-in presets), each with an AI
// controller, a register and its sensor children; the first car carries the
// player tag, is the race manager's player car and is driven from the keys
// (its AI racer and AI controller start off and take over when nobody is at
// the controls). The input manager holds the driving axes. The project settings name
// the car layer and the eliminated layer; eliminated (and freshly respawned)
// cars pass through the cars and through each other but not through the
// track. The AI drivers' names and the presets are text assets of the
// resources.
//
// Setting the scripts' fields needs the game's script classes: the program
// that builds it loads the game's scripts and has a script manager over them
// in its slot (StartDataBuilderScripts).
namespace RaceData {

// The layers of the race's cars and of eliminated cars.
constexpr uint32_t kCarLayer = 8;
constexpr const char* kCarLayerName = "Cars";
constexpr uint32_t kEliminatedLayer = 9;

struct Options {
    int cars = 8;
    int laps = 3;
    // The race's countdown in seconds.
    int countdownSeconds = 5;
    // Broken races, for checking how the game copes: a waypoint container
    // without waypoints, cars without wheels.
    bool waypoints = true;
    bool wheels = true;
    // Off: the race camera draws nothing (no layer, no clear), for measuring
    // the race's frames without their rendering.
    bool draw = true;
    // The look: the sun's real-time shadows and 4x multisampled frames (both
    // through the quality level "Race"), and whether the player draws with
    // its OpenGL ES 2.0 device rather than the best one it has.
    bool shadows = true;
    bool antiAliasing = true;
    bool gles2 = false;
    // The game's front end in place of the GUI-drawn displays: the race
    // screen, the race scene controller and the results from the interface
    // toolkit (RaceFrontEndData); the race ends when the player finishes.
    bool frontEnd = false;
    // The game's race (scene 1 of the game's data): with the front end, the
    // sixteen levels in the track setup and a button back to the menu on
    // the results.
    bool game = false;
};

// The AI drivers' names as the race reads them from the resources.
std::string AINamesText();

// A script manager over the engine's and the game's scripts in its slot and
// the script-callable functions registered, after StartDataBuilderRuntime.
void StartDataBuilderScripts();
// Takes the script manager out of its slot and destroys it.
void StopDataBuilderScripts();

// The global managers in "mainData" with the scenes listed in the build
// settings, scene 0's level managers, the default skin, and what the race needs of them: the car
// layers, the driving axes, the AI drivers' names and presets, and the
// device (options.gles2). False with the reason when the skin is missing.
bool AddGlobals(DataBuilder& builder, const Options& options, const std::vector<std::string>& scenes,
                std::string& error);
// The race scene with its level managers in the file: "mainData" when the
// race is scene 0, a level file of its own otherwise. False with the reason
// when a script class is missing.
bool AddRaceScene(DataBuilder& builder, const Options& options, const std::string& file, std::string& error);

// Writes the race's data folder. False with the reason in error when a file
// could not be written or a script class is missing.
bool Build(const std::string& folder, const Options& options, std::string& error);

}  // namespace RaceData
