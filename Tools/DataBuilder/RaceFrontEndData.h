#pragma once

#include <functional>
#include <string>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Tools/DataBuilder/RaceHudData.h"

class DataBuilder;
class GameObject;
class RaceLook;
class ScriptBehaviour;
namespace Racing {
class RaceManager;
}
namespace FrontEnd {
class TrackSetup;
}
namespace Pelk {
class UILabel;
}

// The game's own front end in the race scene, built from the interface
// toolkit's labels, sprites and tweens under the interface root:
//  - the race screen (position, racers, lap, laps, race and lap timers,
//    speed, the countdown digits, the wrong-way indicator, the race-type
//    banner) as the HUD panel of the scene's UI manager;
//  - the results panel with its title, time, position and suffix, the
//    three time limits and three stars (each with a scale tween and a glow
//    child), pushed by the race screen when the player finishes;
//  - in the game, the driving input's on-screen buttons, a button in the
//    HUD that opens the options (OptionsData) over the race, pausing it,
//    the minimap (RaceMinimapData) and a frame-rate counter on a GUI text;
//  - the race scene controller (HUD panel, race root, start object, banner),
//    the UI manager (one screen: the race screen), the track setup with the
//    race as level 0 (a race against opponents of the scene's cars and
//    laps) and the progress store, which saves the stars at the end of the run.
// The race manager ends the race when the player finishes, so that the
// results come up then.
namespace RaceFrontEndData {

// The colours of the race screen's numbers, of its captions and of the
// results' stars.
constexpr ColorRGBA32 kTextColor{255, 255, 255, 255};
constexpr ColorRGBA32 kCaptionColor{170, 200, 255, 255};
constexpr ColorRGBA32 kStarColor{255, 190, 20, 255};
// The results panel's size in pixels, centred on the screen.
constexpr int kResultsWidth = 520;
constexpr int kResultsHeight = 360;
// In the game (Scene::gameLevels), the results' button back to the menu:
// its centre under the interface root and its size, in pixels.
constexpr int kMenuButtonX = 0;
constexpr int kMenuButtonY = -110;
constexpr int kMenuButtonWidth = 160;
constexpr int kMenuButtonHeight = 40;
// In the game, the HUD's button that opens the options over the race: its
// centre from the screen's top right corner and its size, in pixels.
constexpr int kOptionsButtonX = -45;
constexpr int kOptionsButtonY = -20;
constexpr int kOptionsButtonWidth = 80;
constexpr int kOptionsButtonHeight = 28;
// The star's glyph.
constexpr const char* kStarText = "\xE2\x98\x85";

// What the race scene's writer lends: its builder and file, the interface
// HUD's root and camera (RaceHudData::Add without its frame), the race
// manager, and its makers of game objects and script components.
struct Scene {
    DataBuilder& builder;
    const std::string& fileName;
    const RaceHudData::Interface& interface;
    Racing::RaceManager* raceManager;
    int cars;
    int laps;
    std::function<GameObject*(const char* name, GameObject* parent)> node;
    std::function<ScriptBehaviour*(GameObject* go, const char* className, const char* nameSpace)> script;
    // Leaves the object inactive when the scene's objects are activated.
    std::function<void(GameObject* go)> keepInactive;
    // The game's sixteen levels in the track setup (FillTrackSetup) rather
    // than the scene's one race.
    bool gameLevels = false;
    // The track setup when the writer made it already (so that it wakes
    // before the race manager); null: made here.
    ScriptBehaviour* trackSetup = nullptr;
    // The look that makes the minimap's textures (the game's race only).
    RaceLook* look = nullptr;
};

// The game's levels: 16 records over the one track, four groups of four;
// level 0 a race against `opponents` over `laps`, the others cycling
// through the three kinds (0 a race, 1 an elimination race, 2 a timed run
// alone) with one to five opponents. The track entry's root is the given
// (empty) object. Nothing for a null setup.
constexpr int kGameLevels = 16;
void FillTrackSetup(::FrontEnd::TrackSetup* setup, GameObject* trackRoot, int opponents = 3, int laps = 1);

void Add(const Scene& scene);

// The toolkit's label on the object in the builder's built-in font: the
// text in that size and colour, centred, growing to fit, with a dark drop
// shadow, at depth 10; null when the class is missing.
Pelk::UILabel* AddLabel(DataBuilder& builder,
                        const std::function<ScriptBehaviour*(GameObject* go, const char* className,
                                                             const char* nameSpace)>& script,
                        GameObject* go, const char* text, int size, ColorRGBA32 colour);

}  // namespace RaceFrontEndData
