/*
 * Sets the inherited windows pointer to a static table, then runs the base Start, which finds it
 * already set.
 */
#include "Scripts/Racing/UI/RaceUISample.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Racing {

const RaceUIWindows RaceUISample::kSampleWindows = {{0, -1, 1, 3, 3, 3, 4, 5, 6}, 55.0f, false};

void RaceUISample::Start()
{
    windows = &kSampleWindows;
    RaceUI::Start();
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceUISample, Racing::RaceUI, METHOD(Start));
