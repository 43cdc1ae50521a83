/*
 * Gives scripts control of a particle system and, on request, of the systems below it. The
 * Internal_ members and plain accessors are single engine calls. Play, IsAlive and
 * GetParticleSystems handle the root themselves, then share one recursive walk over the child
 * transforms, each supplying a visitor whose result says whether to stop.
 */
#include "Scripts/EngineApi/ParticleSystem.h"

#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine {

namespace {

// Calls `visit` on every particle system below `transform` (see the class
// comment for the order); stops early when `visit` returns true.
template <class Visit>
bool VisitChildSystems(Transform* transform, Visit& visit)
{
    // Read once per level, so the loop relies on visitors leaving the child list alone.
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i) {
        Transform* child = transform->GetChild(i);
        ParticleSystem* system = child->GetComponent<ParticleSystem>();
        // Skips the whole branch, not just this child: for A > B > C where B has no system, C's
        // system is not reached from A.
        if (system == nullptr)
            continue;
        // The visit comes before the recursion, which puts a parent ahead of its descendants. A
        // true from either one is passed up through every level and ends the walk.
        if (visit(system) || VisitChildSystems(child, visit))
            return true;
    }
    return false;
}

}  // namespace

void ParticleSystem::set_enableEmission(bool value)
{
    static ScriptCallable<void(ParticleSystem*, int32_t)> call(
        "OrvaneEngine.ParticleSystem::set_enableEmission(System.Boolean)");
    call(this, value ? 1 : 0);
}

float ParticleSystem::get_startLifetime()
{
    static ScriptCallable<float(ParticleSystem*)> call("OrvaneEngine.ParticleSystem::get_startLifetime()");
    return call(this);
}

void ParticleSystem::Internal_Play()
{
    static ScriptCallable<void(ParticleSystem*)> call("OrvaneEngine.ParticleSystem::Internal_Play()");
    call(this);
}

bool ParticleSystem::Internal_IsAlive()
{
    static ScriptCallable<int32_t(ParticleSystem*)> call("OrvaneEngine.ParticleSystem::Internal_IsAlive()");
    // The engine's answer arrives as int32_t; any nonzero value counts as alive.
    return call(this) != 0;
}

Array<ParticleSystem*>* ParticleSystem::GetParticleSystems(ParticleSystem* root)
{
    // The conversion to bool also turns false for a destroyed object, which a plain null test
    // would miss.
    if (!Object::op_Implicit(root))
        return nullptr;
    // The walk covers only what lies below the transform, so the root is put in by hand, first.
    std::vector<ParticleSystem*> found{root};
    auto collect = [&found](ParticleSystem* system) {
        found.push_back(system);
        return false;
    };
    VisitChildSystems(root->get_transform(), collect);
    // Made after the walk because only then is the length known: a root with two systems below it
    // gives 3.
    Array<ParticleSystem*>* systems = Array<ParticleSystem*>::New(static_cast<intptr_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        (*systems)[static_cast<intptr_t>(i)] = found[i];
    return systems;
}

// The walk of GetParticleSystems, without making its array: these run every
// frame in effects scripts.
void ParticleSystem::Play(bool withChildren)
{
    if (!withChildren) {
        Internal_Play();
        return;
    }
    // Checked before anything plays, and before get_transform is needed for the walk. The branch
    // without children goes directly to the engine call instead.
    if (!Object::op_Implicit(this))
        ScriptApi::RaiseNullReferenceForObject();
    Internal_Play();
    auto play = [](ParticleSystem* system) {
        system->Internal_Play();
        return false;
    };
    VisitChildSystems(get_transform(), play);
}

bool ParticleSystem::IsAlive(bool withChildren)
{
    if (!withChildren)
        return Internal_IsAlive();
    if (!Object::op_Implicit(this))
        ScriptApi::RaiseNullReferenceForObject();
    // A living root settles the answer without touching the children.
    if (Internal_IsAlive())
        return true;
    // Returning the alive state as the stop signal ends the walk at the first living system; false
    // means none was found.
    auto alive = [](ParticleSystem* system) { return system->Internal_IsAlive(); };
    return VisitChildSystems(get_transform(), alive);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::ParticleSystem, OrvaneEngine::Component, METHOD(set_enableEmission),
                    METHOD(get_startLifetime), METHOD(GetParticleSystems), METHOD(Play), METHOD(IsAlive), METHOD(Internal_Play),
                    METHOD(Internal_IsAlive));
