#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {
class GUISkin;
class Texture;
class Transform;
}  // namespace OrvaneEngine

namespace Racing {

class RaceManager;
class RacerStanding;

// A square map picture in a GUI window (id 5) with one icon per racer,
// placed from the racer's world position and turned by its heading. Reads the
// standings of the RaceManager on the same game object. Two calibration
// points in map pixels give the placement: a racer at world (0, y, mapSize)
// lands on (calibrationB.x, calibrationA.y); mapScale is their distance over
// mapSize, in pixels per world unit.
//
// Errors: without a RaceManager Start raises "System"."NullReferenceException".
// A scene without the object named kMapObjectName logs a warning and keeps
// the references empty.
class RaceMinimap : public OrvaneEngine::ScriptBehaviour {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;
    using Texture = OrvaneEngine::Texture;

    static constexpr int32_t kWindowId = 5;
    static constexpr float kWindowX = 150.0f;
    static constexpr float kWindowY = 50.0f;
    static constexpr float kCalibrationMarkSize = 3.0f;
    // The scene object holding the two reference transforms, their names and
    // the skin style of the window.
    static constexpr const char* kMapObjectName = "Minimap";
    static constexpr const char* kMapReferenceAName = "Map reference A";
    static constexpr const char* kMapReferenceBName = "Map reference B";
    static constexpr const char* kMapWindowStyle = "MinimapWindow";
    static constexpr const char* kNoMapObjectWarning =
        "RaceMinimap: the scene has no object named \"Minimap\"; the map references stay empty";

    // ---- Settings ----
    Texture* mapTexture = nullptr;
    // Side of the square map and of the window, pixels.
    float mapSize = 512.0f;
    Texture* playerIcon = nullptr;
    // The first entry stands for every AI racer.
    Array<Texture*>* aiIcons = nullptr;
    OrvaneEngine::GUISkin* guiSkin = nullptr;
    OrvaneEngine::Rect windowRect{kWindowX, kWindowY, 512.0f, 512.0f};
    bool showWindow = true;
    bool showCalibration = true;
    // Map pixels.
    OrvaneEngine::Vector2 calibrationA;
    OrvaneEngine::Vector2 calibrationB;
    // A 3 x 3 pixel mark drawn at the calibration points.
    Texture* calibrationIcon = nullptr;

    // ---- State ----
    RaceManager* raceManager = nullptr;
    List<RacerStanding*>* standings = nullptr;
    OrvaneEngine::Transform* referenceA = nullptr;
    OrvaneEngine::Transform* referenceB = nullptr;
    // Pixels per world unit.
    float mapScale = 0.0f;
    OrvaneEngine::GUI::WindowFunction* windowFunction = nullptr;

    // ---- Engine messages ----
    // Takes the RaceManager (required) and its standings, and the reference
    // children of the map object.
    void Start();
    // With a reference present: resets windowRect and computes mapScale (0
    // for a mapSize of 0 or less).
    void Update();
    // Makes guiSkin current when set; with showWindow, draws the window.
    void OnGUI();

    // The window's contents: the map, the calibration marks, the icons.
    void DrawMapWindow(int32_t id);
    // Where a world position lands on the map, in window pixels.
    OrvaneEngine::Vector2 MapPoint(float worldX, float worldZ) const;

private:
    void DrawIcon(RacerStanding* standing);
    Texture* IconOf(const RacerStanding& standing) const;
};

}  // namespace Racing
