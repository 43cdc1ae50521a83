/*
 * Fires an animator trigger from Update when the whole-second part of the game time passes the
 * last second handled.
 */
#include "Scripts/FrontEnd/SignalBoardDemo.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Time.h"

namespace FrontEnd {

void SignalBoardDemo::Start()
{
    animator = GetComponent<OrvaneEngine::Animator>();
}

void SignalBoardDemo::Update()
{
    const int now = static_cast<int>(std::floor(OrvaneEngine::Time::get_time()));
    if (now <= seconds)
        return;
    // Storing now rather than adding one gives a long frame a single trigger: a jump from 3 to 6
    // fires once, not three times.
    seconds = now;
    if (animator != nullptr)
        animator->SetTrigger(ScriptString::NewUtf8("Switch"));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::SignalBoardDemo, OrvaneEngine::ScriptBehaviour, METHOD(Start), METHOD(Update),
                    PRIVATE_FIELD(animator), PRIVATE_FIELD(seconds));
