/*
 * Moves an object towards a target position a step per frame and shifts its panel's clip offset
 * the opposite way. Begin finds or adds the component, sets it up and enables it; Update then
 * reaches Advance through the virtual slot on each frame. On arrival Advance snaps to the target,
 * disables the component and, as its last act, invokes the finish callback, with the static
 * arriving field naming the spring while the callback runs.
 */
#include "Scripts/UIToolkit/Internal/PelkSpringPanel.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"

namespace Pelk {

namespace PelkSpringPanelSupport {

using OrvaneEngine::Object;

ScriptClass* SpringPanelClass() { return ScriptClassOf<PelkSpringPanel*>(); }

constexpr const char* kSlotNames[] = {"Advance"};

PelkVirtualSlots& Slots()
{
    // Built on the first call. CallAdvance's slot number 0 is the position of "Advance" in
    // kSlotNames, so the two must change together.
    static PelkVirtualSlots slots(&SpringPanelClass, kSlotNames, 1);
    return slots;
}

// Clears the arriving panel when the finish callback returns or throws.
struct ArrivingScope {
    explicit ArrivingScope(PelkSpringPanel* spring) { PelkSpringPanel::arriving = spring; }
    ~ArrivingScope() { PelkSpringPanel::arriving = nullptr; }
    ArrivingScope(const ArrivingScope&) = delete;
    ArrivingScope& operator=(const ArrivingScope&) = delete;
};

}  // namespace PelkSpringPanelSupport

using PelkSpringPanelSupport::Object;
using OrvaneEngine::Vector3;

PelkSpringPanel* PelkSpringPanel::arriving = nullptr;

PelkSpringPanel* PelkSpringPanel::Begin(OrvaneEngine::GameObject* go, Vector3 position, float strength)
{
    if (!Object::op_Implicit(go))
        return nullptr;
    PelkSpringPanel* spring = go->GetComponent<PelkSpringPanel>();
    if (!Object::op_Implicit(spring))
        spring = go->AddComponent<PelkSpringPanel>();
    spring->targetPosition = position;
    spring->stiffness = strength;
    // A reused component may still hold the callback of an earlier run. Since it is dropped here,
    // a caller sets its own after Begin returns.
    spring->whenArrived = nullptr;
    spring->set_enabled(true);
    return spring;
}

void PelkSpringPanel::CacheLookups()
{
    if (!Object::op_Implicit(cachedTransform))
        cachedTransform = get_transform();
    if (!Object::op_Implicit(panel))
        panel = GetComponent<UIPanel>();
    if (!Object::op_Implicit(scrollView))
        scrollView = GetComponent<PelkScrollView>();
}

void PelkSpringPanel::Start() { CacheLookups(); }

void PelkSpringPanel::Update() { CallAdvance(this); }

void PelkSpringPanel::Advance()
{
    // Repeated at each step, because a component found in Start may have been destroyed or added
    // since.
    CacheLookups();
    const float dt = OrvaneEngine::Time::get_unscaledDeltaTime();
    const Vector3 before = cachedTransform->get_localPosition();
    Vector3 after = PelkMathUtil::SpringApproach(before, targetPosition, stiffness, dt);
    const Vector3 gap = after - targetPosition;
    // Compares squares, so 0.01 means a distance of 0.1: a gap of (0.06, 0.06, 0) gives 0.0072 and
    // snaps, (0.08, 0.08, 0) gives 0.0128 and goes on.
    const bool finished = Vector3::DotProduct(gap, gap) < kArrivalDistanceSquared;
    if (finished)
    {
        // Snapping comes before the movement is measured below, so the clip offset also takes up
        // this last bit and does not drift from the content.
        after = targetPosition;
        set_enabled(false);
    }
    cachedTransform->set_localPosition(after);
    if (Object::op_Implicit(panel))
    {
        const Vector3 moved = after - before;
        const OrvaneEngine::Vector2 clip = panel->GetClipOffset();
        // If the content moves from x = 0 to x = -20, moved.x is -20 and a clip offset of 5
        // becomes 25.
        panel->SetClipOffset(clip.x - moved.x, clip.y - moved.y);
    }
    if (Object::op_Implicit(scrollView))
        PelkScrollView::CallRefreshBars(scrollView, false);
    if (finished && whenArrived != nullptr)
    {
        // The callback runs after the position, clip offset and bars are final and the component
        // is disabled. A callback that calls Begin on the same object therefore leaves the spring
        // enabled for a new run.
        PelkSpringPanelSupport::ArrivingScope scope(this);
        whenArrived->Invoke();
    }
}

void PelkSpringPanel::CallAdvance(PelkSpringPanel* spring)
{
    // Dispatching through the slot, not calling Advance directly, lets an override in a derived
    // script class run.
    PelkSpringPanelSupport::Slots().CallTyped<void>(spring, 0);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSpringPanel::FinishedHandler, System::MulticastDelegate);
ORVANE_SCRIPT_CLASS(Pelk::PelkSpringPanel, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Pelk/Internal/Spring Panel"),
                    FIELD(targetPosition), FIELD(stiffness), FIELD(whenArrived), PRIVATE_FIELD(panel),
                    PRIVATE_FIELD(cachedTransform), PRIVATE_FIELD(scrollView), STATIC_FIELD(arriving),
                    METHOD(Begin), METHOD(Start), METHOD(Update), VIRTUAL_METHOD(Advance));
PELK_NATIVE_BODY(Pelk::PelkSpringPanel, Advance);
