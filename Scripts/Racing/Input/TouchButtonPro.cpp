/*
 * Floors releasedAlpha before the inherited frame runs, because Release may apply it in that same
 * frame.
 */
#include "Scripts/Racing/Input/TouchButtonPro.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

void TouchButtonPro::Update()
{
    if (releasedAlpha < 0.0f)
        releasedAlpha = 0.0f;
    TouchButton::Update();
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TouchButtonPro, Racing::TouchButton, METHOD(Update));
