#pragma once

#include <string>

// The engine's showcase beside the game: a data folder whose scene 0
// "Showcase" shows the navigation and the camera effects, and beside it
// "showcase.json", an input script that captures a few frames of it and ends
// the run.
//
// The scene: a grass ground with a baked navigation mesh, three boxes on it
// that the mesh leaves out, a raised island reached by an off-mesh link
// (marked by a yellow plank), and agents (coloured pillars) that walk to
// their targets and back, round the boxes and round each other; one of them
// crosses the link to the island. The camera looks down at it through a
// glow and a twirl in its upper right corner, their shaders stored in the
// folder.
namespace ShowcaseData {

// The folder the showcase goes into, inside the game's data folder; the
// player plays it with -appfolder <game data>/kAppFolder.
constexpr const char* kAppFolder = "Showcase";
constexpr const char* kScriptFile = "showcase.json";
constexpr int kAgents = 6;

// The frames the input script captures and the frame it ends the run at.
struct Capture {
    int frame;
    const char* file;
};
constexpr Capture kCaptures[] = {
    {20, "showcase-start.png"}, {100, "showcase-crossing.png"}, {240, "showcase-later.png"}};
constexpr int kLastFrame = 250;

// The input script's text.
std::string ScriptText();

// Writes <gameFolder>/Showcase/Data and <gameFolder>/Showcase/showcase.json.
// False with the reason in error. Needs the game's scripts
// (RaceData::StartDataBuilderScripts).
bool Build(const std::string& gameFolder, std::string& error);

}  // namespace ShowcaseData
