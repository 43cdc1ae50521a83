/*
 * Each frame either refills the reserve or spends it on a forward push, never both, depending on
 * whether the boost key is held.
 */
#include "Scripts/Racing/Car/CarNitro.h"

#include <algorithm>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ForceMode.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

void CarNitro::Start() { reserve = maxReserve; }

void CarNitro::Update()
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    if (!OrvaneEngine::Input::GetKey(OrvaneEngine::KeyCode::N))
    {
        if (reserve < maxReserve)
            reserve += dt * kRefillPerSecond;
        return;
    }
    // Written as a negated test so that a reserve that is not a number gives no boost either.
    if (!(reserve > 0.0f))
        return;
    // Within 0 .. 1; a strength that is not a number gives no boost.
    const float share = strength > 0.0f ? std::min(strength, 1.0f) : 0.0f;
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    body->AddForce(get_transform()->get_forwardDirection() * (force * share), OrvaneEngine::ForceMode::Acceleration);
    // At strength 1 a reserve of 5 lasts 2.5 s and takes 10 s to refill; at strength 0.5 the push
    // is halved and the same reserve lasts 5 s.
    reserve -= dt * share * kDrainPerSecond;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CarNitro, OrvaneEngine::ScriptBehaviour, FIELD(maxReserve), FIELD(reserve),
                    FIELD(strength), FIELD(force), METHOD(Start), METHOD(Update));
