/*
 * Fills and frees one finger slot: Assign overwrites all five fields from an engine touch, and
 * Clear resets them.
 */
#include "Scripts/Racing/Input/TrackedTouch.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

void TrackedTouch::Assign(OrvaneEngine::Touch touch)
{
    updated = true;
    position = touch.get_position();
    delta = touch.get_positionDelta();
    phase = static_cast<int32_t>(touch.get_phase());
    fingerId = touch.get_touchId();
}

void TrackedTouch::Clear()
{
    fingerId = kFree;
    // A freed slot thus differs from a new one, which starts as kCancelled.
    phase = kEnded;
    position = {};
    delta = {};
    updated = false;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TrackedTouch, System::Object, FIELD(fingerId), FIELD(phase), FIELD(position),
                    FIELD(delta), FIELD(updated), METHOD(Assign), METHOD(Clear));
