/*
 * Converts per-second amounts into one frame's step, checks them, then moves and turns the object.
 */
#include "Scripts/FrontEnd/ConstantMover.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/ComponentErrors.h"

namespace FrontEnd {

using OrvaneEngine::Time;

// Sets the baseline; without it the first real-time step would cover all the time since startup.
void ConstantMover::Start() { lastRealTime = Time::get_realtimeSinceStartup(); }

void ConstantMover::Update()
{
    float step = Time::get_deltaTime();
    if (useRealTime)
    {
        const float now = Time::get_realtimeSinceStartup();
        // Readings of 12.50 and 12.52 give a step of 0.02, so 5 units a second moves 0.1.
        step = now - lastRealTime;
        lastRealTime = now;
    }
    MotionSettings* move = ComponentErrors::Require(this, translation, "translation");
    MotionSettings* turn = ComponentErrors::Require(this, rotation, "rotation");
    // Both products are checked before the transform is touched, so a bad rotation cannot leave
    // the object moved but not turned.
    const OrvaneEngine::Vector3 moved = ComponentErrors::RequireFinite(this, move->perSecond * step, "translation");
    const OrvaneEngine::Vector3 turned = ComponentErrors::RequireFinite(this, turn->perSecond * step, "rotation");
    OrvaneEngine::Transform* own = get_transform();
    // Moved before it is turned, so a move along its own axes uses the heading from before this
    // frame's turn.
    own->Translate(moved, move->space);
    own->Rotate(turned, turn->space);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::MotionSettings, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(perSecond), FIELD(space));
ORVANE_SCRIPT_CLASS(FrontEnd::ConstantMover, OrvaneEngine::ScriptBehaviour, FIELD(translation), FIELD(rotation),
                    FIELD(useRealTime), FIELD(lastRealTime), METHOD(Start), METHOD(Update));
