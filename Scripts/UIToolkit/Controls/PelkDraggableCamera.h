#pragma once

#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Controls/PelkDragObject.h"

namespace Pelk {

class PelkRoot;

// A camera the player moves by dragging over UI colliders (forwarded by
// PelkDragCamera): the drag moves it against the finger, scaled by the
// root's pixel size, builds momentum that decays after the release, the
// wheel adds momentum, and the widgets under boundsRoot are kept inside
// the view: at once with None and Momentum, by a spring on release with
// MomentumAndSpring. Content larger than the view may move until its edge
// meets the view's. Without boundsRoot the camera logs one error at start
// and disables itself. Main thread only.
class PelkDraggableCamera : public OrvaneEngine::ScriptBehaviour {
public:
    using Transform = OrvaneEngine::Transform;
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Draggable Camera";
    static constexpr const char* kNoBoundsRootText = ": the draggable camera needs a bounds root";
    static constexpr float kMomentumDamping = 9.0f;
    static constexpr float kScrollDamping = 20.0f;
    static constexpr float kSpringStrength = 13.0f;
    // At or below this momentum length the camera coasts no more.
    static constexpr float kRestLength = 0.01f;

    // ---- Fields, in scene-data order ----
    Transform* boundsRoot = nullptr;
    Vector2 dragScale{1.0f, 1.0f};
    float wheelFactor = 0.0f;
    PelkDragEffect dragEffect = PelkDragEffect::MomentumAndSpring;
    bool ignoreFirstDrag = true;
    float momentumAmount = 35.0f;

    Vector2 get_currentMomentum() { return momentum; }
    void set_currentMomentum(Vector2 value) { momentum = value; }

    void Press(bool isPressed);
    void Drag(Vector2 delta);
    void Scroll(float delta);
    // Moves the camera so the bounds sit inside the view (a spring unless
    // immediate); false when nothing needed moving.
    bool ConstrainToBounds(bool immediate);
    Vector3 CalculateConstrainOffset();

    // ---- Engine messages ----
    void Start();
    void Update();

private:
    ORVANE_SCRIPT_ACCESS;

    void StopSpring();

    OrvaneEngine::Camera* ownCamera = nullptr;
    Transform* ownTransform = nullptr;
    bool pressed = false;
    Vector2 momentum{0.0f, 0.0f};
    OrvaneEngine::Bounds bounds;
    float scroll = 0.0f;
    PelkRoot* root = nullptr;
    bool dragStarted = false;
};

}  // namespace Pelk
