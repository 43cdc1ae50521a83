#pragma once

#include <string>
#include <vector>

#include "Tools/DataBuilder/MenuData.h"

// The game as a data folder for the player: scene 0 "Menu" (MenuData) in
// "mainData" with the global managers, scene 1 "Race" in "level0": the race
// of RaceData with the game's front end (race screen, race scene controller,
// results with a button back to the menu), the sixteen levels in its track
// setup and the player's car spawned from the car catalogue.
//
// Beside the data, the walk: "walk.json", an input script for the player
// that plays the game from the menu through a race and back (WalkEvents),
// saving a PNG of each screen it settles on.
namespace GameData {

// The screen the walk is written for.
constexpr int kWalkWidth = 480;
constexpr int kWalkHeight = 320;
constexpr const char* kWalkFile = "walk.json";

// The walk's events as the input script's JSON array entries, in frame
// order, from the menu's hotspots and the race's menu button.
std::vector<std::string> WalkEvents(const std::vector<MenuData::Hotspot>& menu, const MenuData::Hotspot& raceMenu);

// How the game is written: with `antiAliasing` off the race's quality level,
// the one the game plays at, draws its frames without multisampling.
struct Options {
    bool antiAliasing = true;
};

// Writes the folder and the walk. False with the reason in error when a file
// could not be written or a script class is missing. Needs the game's
// scripts (RaceData::StartDataBuilderScripts).
bool Build(const std::string& folder, const Options& options, std::string& error);
bool Build(const std::string& folder, std::string& error);

}  // namespace GameData
