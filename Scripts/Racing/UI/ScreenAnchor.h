#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {
class PelkRoot;
class PelkWidget;
}  // namespace Pelk

namespace Racing {

// Pins a UI toolkit widget to a side, a corner or the centre of an area: a
// container widget or panel, the widgets under a container, or without a
// container the UI camera's pixel rectangle. The offsets are in percent of
// the widget's own size on screen and in pixels. Places its object at Start
// and every Update; with runOnlyOnce it switches itself off after placing,
// and places again on every screen-size change. Main thread only.
//
// Errors: an object without a PelkWidget, or a missing camera or interface
// root, raises "System"."NullReferenceException" from every placement.
class ScreenAnchor : public OrvaneEngine::ScriptBehaviour {
public:
    enum class AnchorSide : int32_t {
        BottomLeft = 0, Left = 1, TopLeft = 2, Top = 3, TopRight = 4, Right = 5, BottomRight = 6, Bottom = 7,
        Center = 8
    };

    // ---- Settings ----
    OrvaneEngine::Camera* uiCamera = nullptr;
    OrvaneEngine::GameObject* container = nullptr;
    AnchorSide side = AnchorSide::Center;
    bool runOnlyOnce = true;
    // Percent of this object's widget size on screen.
    OrvaneEngine::Vector2 relativeOffset;
    OrvaneEngine::Vector2 pixelOffset;
    // Old data's container; moved into `container` at Start.
    Pelk::PelkWidget* widgetContainer = nullptr;

    // ---- State (not serialized) ----
    OrvaneEngine::Transform* cachedTransform = nullptr;
    OrvaneEngine::Animation* cachedAnimation = nullptr;
    OrvaneEngine::Rect area;
    Pelk::PelkRoot* root = nullptr;
    bool started = false;

    // The point of a rectangle that a side names (yMax is the top).
    static OrvaneEngine::Vector2 SidePoint(OrvaneEngine::Rect rect, AnchorSide side);

    // Places the object again after a screen-size change, when started with
    // runOnlyOnce.
    void OnScreenResized();

    // ---- Engine messages ----
    void Awake();
    void OnDestroy();
    void Start();
    void Update();

private:
    void AddOffsets(OrvaneEngine::Vector3& v);
};

}  // namespace Racing
