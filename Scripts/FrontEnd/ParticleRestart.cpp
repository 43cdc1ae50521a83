/*
 * Start gathers the particle systems and silences them, and a coroutine switches them on and plays
 * them a frame later. The systems field carries the same array between the two steps, so a system
 * added in between is not restarted.
 */
#include "Scripts/FrontEnd/ParticleRestart.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"

namespace FrontEnd {

void ParticleRestart::Start()
{
    systems = GetComponentsInSubtree<OrvaneEngine::ParticleSystem>(false);
    for (int32_t i = 0; i < systems->Count(); ++i)
        (*systems)[static_cast<uintptr_t>(i)]->set_enableEmission(false);
    StartCoroutine(ScriptString::NewUtf8("RestartNextFrame"));
}

OrvaneEngine::IEnumerator ParticleRestart::RestartNextFrame()
{
    // Yielding null resumes on the next frame, leaving emission off until then.
    co_yield nullptr;
    for (int32_t i = 0; i < systems->Count(); ++i)
    {
        OrvaneEngine::ParticleSystem* system = (*systems)[static_cast<uintptr_t>(i)];
        system->set_enableEmission(true);
        // Emission must be on again before the play, or the system would run without emitting.
        system->Play(true);
    }
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ParticleRestart, OrvaneEngine::ScriptBehaviour, FIELD(systems), METHOD(Start),
                    METHOD(RestartNextFrame));
