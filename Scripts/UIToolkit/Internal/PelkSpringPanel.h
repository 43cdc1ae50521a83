#pragma once

#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"

namespace Pelk {

class PelkScrollView;
class UIPanel;

// Eases a clipping panel's object towards a local position while moving
// the panel's clip offset back by the same amount: the content scrolls, the
// visible window stays. Scroll views and centring controls start it with
// Begin. It disables itself on arrival, calling whenArrived once. Main
// thread only.
class PelkSpringPanel : public OrvaneEngine::ScriptBehaviour {
public:
    class FinishedHandler : public DelegateType<FinishedHandler> {};

    // Arrival: the squared distance to the target below which the panel snaps.
    static constexpr float kArrivalDistanceSquared = 0.01f;

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Vector3 targetPosition{0.0f, 0.0f, 0.0f};
    // Spring strength in 1/s; higher is faster.
    float stiffness = 10.0f;
    FinishedHandler* whenArrived = nullptr;

    // The spring panel whose whenArrived is running; none otherwise.
    static PelkSpringPanel* arriving;

    // The spring panel on go (added when it has none) aimed at position with
    // the strength, its finish callback cleared, enabled.
    static PelkSpringPanel* Begin(OrvaneEngine::GameObject* go, OrvaneEngine::Vector3 position, float strength);

    // ---- Engine messages ----
    void Start();
    void Update();

    // Virtual: one step of the spring over the unscaled frame time.
    void Advance();
    static void CallAdvance(PelkSpringPanel* spring);

private:
    ORVANE_SCRIPT_ACCESS;

    // Looks the panel, the scroll view and the transform up again when they
    // are missing or destroyed.
    void CacheLookups();

    UIPanel* panel = nullptr;
    OrvaneEngine::Transform* cachedTransform = nullptr;
    PelkScrollView* scrollView = nullptr;
};

}  // namespace Pelk
