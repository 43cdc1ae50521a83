#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace FrontEnd {

// One track's map placement: map units per world unit and the map offsets.
class MinimapCalibration : public System::Object {
public:
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    static MinimapCalibration* New();
};

// The race HUD's minimap: the current level's track map, turned by the
// player's heading and shifted by the player's position, and one icon per
// racer placed relative to the player (whose own icon sits at the centre).
// Reads the racers and the player's car from the scene's race manager.
//
// The icons are made on the first update after start (or after Clear) from
// the racers present then, kept as two lists in step: racers[i] shows as
// icons[i]. A racer destroyed during the race raises one
// "System"."NullReferenceException" naming the minimap; its icon is removed
// with it and the other icons go on. A track without map or calibration
// raises "System"."IndexOutOfRangeException" at start, a calibration that is
// not finite "System"."ArgumentException". Main thread only.
class RaceMinimap : public OrvaneEngine::ScriptBehaviour {
public:
    template <class E>
    using List = System::Collections::Generic::List<E>;

    OrvaneEngine::Transform* iconParent = nullptr;
    OrvaneEngine::Transform* headingIndicator = nullptr;
    OrvaneEngine::Transform* mapImage = nullptr;
    OrvaneEngine::Component* iconPrefab = nullptr;
    Array<OrvaneEngine::GameObject*>* trackMaps = nullptr;
    Array<MinimapCalibration*>* calibrations = nullptr;
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    OrvaneEngine::Transform* player = nullptr;
    // (cos h, sin h) of the player's heading h.
    OrvaneEngine::Vector2 heading{1.0f, 0.0f};
    bool initialised = false;
    List<OrvaneEngine::GameObject*>* racers = nullptr;
    List<OrvaneEngine::GameObject*>* icons = nullptr;

    // Shows the map and calibration of the current level's track.
    void SelectTrack();
    void UpdateMap();
    // Destroys the icons (at the end of the frame); the next update makes
    // them again.
    void Clear();

    // The map position of the world point (x, z) relative to the player,
    // turned by the heading; z 0.
    OrvaneEngine::Vector3 MapPoint(float x, float z);
    // The same with its length capped at radius, direction kept.
    OrvaneEngine::Vector3 MapPointInCircle(float x, float z, float radius);
    // The same with each axis capped: x to [-hx, hx], y to [-hy, hy].
    OrvaneEngine::Vector3 MapPointInRect(float x, float z, float hx, float hy);

    // ---- Engine messages ----
    void Awake();
    void Start() { SelectTrack(); }
    void Update() { UpdateMap(); }

private:
    static constexpr float kDegreesToRadians = 0.017453292f;

    // The turned map offset of (x, z) from the player.
    OrvaneEngine::Vector2 TurnedOffset(float x, float z);
    void CreateIcons();
    // Moves every icon; drops the entries whose racer is gone and reports
    // them.
    void PlaceIcons();
};

}  // namespace FrontEnd
