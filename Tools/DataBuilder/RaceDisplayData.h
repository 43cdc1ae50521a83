#pragma once

#include <functional>
#include <string>

#include "Tools/DataBuilder/RaceTextures.h"

class DataBuilder;
class GameObject;
class RaceLook;
class ScriptBehaviour;

// The race's GUI displays, added to the race manager's game object: the
// race HUD (standings, lap and times, countdown, start banner) driven by the
// race's countdown, the progress bar at the bottom centre and the minimap in
// its window, whose picture is painted here from the track's outline, with
// the map object holding its two reference points.
namespace RaceDisplayData {

// The minimap: its side in pixels and its calibration: kMapScale pixels a
// metre, the far end of the track (+z) at the top and +x to the right. A
// world point (x, z) lands on (x kMapScale + kMapLeft,
// (kMapSide - z) kMapScale + kMapTop); the calibration points A
// (kMapLeft, kMapTop) and B, kMapSide kMapScale below it, are where the
// map's references (world (0, 0, kMapSide) and the origin) land.
constexpr int kMapSide = 128;
constexpr float kMapScale = 0.78125f;
constexpr float kMapLeft = 44.0f;
constexpr float kMapTop = -1.5f;
// The progress bar: its area, its distance from the screen's bottom edge
// and the bar's length, in pixels.
constexpr float kBarAreaWidth = 320.0f;
constexpr float kBarAreaHeight = 24.0f;
constexpr float kBarBottomOffset = 30.0f;
constexpr float kBarLength = 300.0f;

// The HUD's skin: the default skin's styles, with window styles of the
// names the race HUD and the minimap look up that draw no background (so
// the race shows between their texts), and label styles of the race HUD's
// names and the label slot on one line in a text that reads on the sky.
constexpr const char* kHudSkinName = "Race HUD skin";

// What the race scene's writer lends: its builder and file, its look (which makes the textures),
// the race manager's game object, its maker of game objects (which it
// activates with the rest) and of script components (null when the class is
// missing).
struct Scene {
    DataBuilder& builder;
    const std::string& fileName;
    RaceLook& look;
    GameObject* raceManagerHost;
    std::function<GameObject*(const char* name, GameObject* parent)> node;
    std::function<ScriptBehaviour*(GameObject* go, const char* className, const char* nameSpace)> script;
};

void Add(const Scene& scene);

// The minimap's picture: the road of the track's loop seen from above on a
// dark ground, with the start line across it.
RaceTextures::Image MapImage();

}  // namespace RaceDisplayData
