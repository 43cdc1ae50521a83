#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"

namespace Pelk {

class PelkRoot;
class PelkWidget;

// Moves its object to a side, a corner or the centre of an area (see
// PelkLayoutArea: a container widget or panel, the widgets under a
// container, or the view camera), plus an offset in fractions of the area
// and one in pixels. Runs at Start and every Update; with runOnce it
// switches itself off after the first placement while playing, and places
// its object again on every screen-size change of the event cameras. Main
// thread only.
class PelkAnchor : public OrvaneEngine::ScriptBehaviour {
public:
    enum class AnchorSide : int32_t {
        AtBottomLeft = 0, AtLeft = 1, AtTopLeft = 2, AtTop = 3, AtTopRight = 4, AtRight = 5, AtBottomRight = 6,
        AtBottom = 7, AtCenter = 8
    };

    static constexpr const char* kComponentMenu = "Pelk/UI/Anchor";

    // ---- Fields, in scene-data order ----
    // The area without a container.
    OrvaneEngine::Camera* viewCamera = nullptr;
    OrvaneEngine::GameObject* container = nullptr;
    AnchorSide side = AnchorSide::AtCenter;
    bool runOnce = true;
    // In fractions of the area's width and height.
    OrvaneEngine::Vector2 fractionOffset;
    OrvaneEngine::Vector2 pixelShift;
    // Old data's container; moved into `container` at Start.
    PelkWidget* legacyContainer = nullptr;
    OrvaneEngine::Transform* cachedTransform = nullptr;
    OrvaneEngine::Animation* cachedAnimation = nullptr;
    // The area of the last placement.
    OrvaneEngine::Rect area;
    PelkRoot* root = nullptr;
    bool hasStarted = false;

    // The placement again, when started with runOnce.
    void OnScreenResized();

    // ---- Engine messages ----
    // Caches the transform and animation; listens to screen-size changes.
    void Awake();
    void OnDestroy();
    void Start();
    // The placement.
    void Update();

private:
    // The point of the area that `side` names, offsets added.
    OrvaneEngine::Vector3 SidePoint() const;
};

}  // namespace Pelk
