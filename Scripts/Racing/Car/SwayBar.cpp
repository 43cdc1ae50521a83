/*
 * Writes equal and opposite suspension forces to two wheels each physics step.
 */
#include "Scripts/Racing/Car/SwayBar.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void SwayBar::FixedUpdate()
{
    if (!Exists(wheelA) || !Exists(wheelB) || !get_enabled())
        return;
    // Compressions of 0.6 and 0.4 at 5000 give 1000 for wheelA and -1000 for wheelB.
    const float force = (wheelA->compression - wheelB->compression) * coefficient;
    wheelA->suspensionForceInput = force;
    wheelB->suspensionForceInput = -force;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::SwayBar, OrvaneEngine::ScriptBehaviour, FIELD(wheelA), FIELD(wheelB), FIELD(coefficient),
                    METHOD(FixedUpdate));
