/*
 * One coroutine carries the whole ending, in a fixed order: measure the particle systems, wait for
 * the random deadline, stop emission, broadcast, wait again, destroy. The array gathered at the
 * start serves both the measuring and the switching off, so systems added later are not covered.
 */
#include "Scripts/FrontEnd/TimedParticleDestroyer.h"

#include <algorithm>
#include <string>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ParticleSystem.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/EngineApi/Time.h"

namespace FrontEnd {

using OrvaneEngine::ParticleSystem;
using OrvaneEngine::Time;

OrvaneEngine::IEnumerator TimedParticleDestroyer::Start()
{
    Array<ParticleSystem*>* systems = GetComponentsInSubtree<ParticleSystem>(false);
    // The field's own value takes part in the maximum, so a value set beforehand acts as a lower
    // bound: 0 with lifetimes 2 and 5 gives 5, while 6 stays 6.
    for (int32_t i = 0; i < systems->Count(); ++i)
        longestLifetime = std::max(longestLifetime, (*systems)[static_cast<uintptr_t>(i)]->get_startLifetime());
    const float deadline = Time::get_time() + OrvaneEngine::Random::Range(minLifetime, maxLifetime);
    // The flag is tested again each frame, even past the deadline. Once the loop is left,
    // KeepAlive can no longer stop the ending.
    while (Time::get_time() < deadline || keepAlive)
        co_yield nullptr;
    const std::string line = kEndingLog + ScriptString::ToUtf8(get_gameObject()->get_name());
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(line.c_str()));
    for (int32_t i = 0; i < systems->Count(); ++i)
        (*systems)[static_cast<uintptr_t>(i)]->set_enableEmission(false);
    get_gameObject()->BroadcastMessage(ScriptString::NewUtf8(kSpentMessage),
                                       OrvaneEngine::SendMessageOptions::DontRequireReceiver);
    co_yield OrvaneEngine::WaitForSeconds::New(longestLifetime);
    OrvaneEngine::Object::Destroy(get_gameObject());
}

void TimedParticleDestroyer::KeepAlive() { keepAlive = true; }

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::TimedParticleDestroyer, OrvaneEngine::ScriptBehaviour, FIELD(minLifetime),
                    FIELD(maxLifetime), FIELD(longestLifetime), FIELD(keepAlive), METHOD(Start), METHOD(KeepAlive));
