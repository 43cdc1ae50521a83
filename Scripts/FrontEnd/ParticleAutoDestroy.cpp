/*
 * A coroutine started at Start polls the object's particle system and, at the first check that
 * finds nothing alive, destroys or deactivates the object and ends. It also ends quietly when
 * there is no system or the system is destroyed meanwhile.
 */
#include "Scripts/FrontEnd/ParticleAutoDestroy.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ParticleSystem.h"

namespace FrontEnd {

using OrvaneEngine::Object;

// Started by name: renaming the coroutine means changing this text too.
void ParticleAutoDestroy::Start() { StartCoroutine(ScriptString::NewUtf8("WatchParticles")); }

OrvaneEngine::IEnumerator ParticleAutoDestroy::WatchParticles()
{
    OrvaneEngine::ParticleSystem* system = GetComponent<OrvaneEngine::ParticleSystem>();
    while (Object::op_Implicit(system))
    {
        // The wait comes first, so particles dying at 0.6 s are noticed at the 1.0 s check.
        co_yield OrvaneEngine::WaitForSeconds::New(kCheckInterval);
        // The system may have been destroyed during the wait; continue returns to the loop
        // condition, which then ends the coroutine.
        if (!Object::op_Implicit(system) || system->IsAlive(true))
            continue;
        if (onlyDeactivate)
            get_gameObject()->SetActive(false);
        else
            Object::Destroy(get_gameObject());
        co_return;
    }
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ParticleAutoDestroy, OrvaneEngine::ScriptBehaviour, FIELD(onlyDeactivate), METHOD(Start),
                    METHOD(WatchParticles));
