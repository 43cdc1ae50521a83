#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

class PelkRect;
class UIPanel;

// What a dragged object does after release.
enum class PelkDragEffect : int32_t { None = 0, Momentum = 1, MomentumAndSpring = 2 };

// Moves a target along a plane while a touch drags the collider it sits on,
// keeps momentum after the release and can keep the target inside the
// clipped panel above it: at once on every step, or by a spring on release
// with MomentumAndSpring. The first drag step after a press never moves;
// movementScale weighs the target's local axes (0 locks one). Under a panel
// the target's local x and y stay on whole units. Only the touch that
// pressed moves it; a second touch is ignored. Drags through a ray that
// misses the plane, or of no finite length, move nothing. Main thread only.
class PelkDragObject : public OrvaneEngine::ScriptBehaviour {
public:
    using Bounds = OrvaneEngine::Bounds;
    using Transform = OrvaneEngine::Transform;
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

    static constexpr const char* kComponentMenu = "Pelk/Interaction/Drag Object";
    // Below this momentum length the motion ends.
    static constexpr float kRestLength = 0.0001f;
    static constexpr float kMomentumDamping = 9.0f;
    static constexpr float kScrollDamping = 20.0f;

    // ---- Fields, in scene-data order ----
    Transform* target = nullptr;
    UIPanel* clipPanel = nullptr;
    Vector3 wheelMomentum{0.0f, 0.0f, 0.0f};
    bool keepInsidePanel = false;
    PelkRect* contentRect = nullptr;
    PelkDragEffect dragEffect = PelkDragEffect::MomentumAndSpring;
    float momentumAmount = 35.0f;
    // Read and written directly (it is also the component's movementScale property).
    Vector3 movementScale{1.0f, 1.0f, 0.0f};
    // Older data's scroll factor, converted on enable.
    float legacyWheelFactor = 0.0f;

    // Snaps the target's local position to whole units and drops the motion.
    void CancelMovement();
    // Disables the target's spring position, when it has one.
    void CancelSpring();

    // ---- Engine and event-camera messages ----
    void OnEnable();
    void OnDisable();
    void LateUpdate();
    void OnPress(bool pressed);
    void OnDrag(Vector2 delta);
    void OnScroll(float delta);

private:
    ORVANE_SCRIPT_ACCESS;

    void FindPanel();
    void UpdateBounds();
    void Press();
    void Release();
    void Move(Vector3 worldStep);
    bool MayAct();

    OrvaneEngine::Plane dragPlane;
    Vector3 targetPosition{0.0f, 0.0f, 0.0f};
    Vector3 lastPosition{0.0f, 0.0f, 0.0f};
    Vector3 momentum{0.0f, 0.0f, 0.0f};
    Vector3 scroll{0.0f, 0.0f, 0.0f};
    Bounds bounds;
    int32_t touchId = 0;
    bool started = false;
    bool pressed = false;
};

}  // namespace Pelk
