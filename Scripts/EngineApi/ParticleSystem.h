#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Component.h"

namespace OrvaneEngine {

// A particle system as scripts see it. With withChildren, Play and IsAlive
// also cover the particle systems below it: each child game object's system,
// depth first, parent before its descendants; a child without one ends the
// walk down that branch.
class ParticleSystem : public Component {
public:
    void set_enableEmission(bool value);
    float get_startLifetime();
    // The system and those below it in walk order; null for a null or
    // destroyed root.
    static Array<ParticleSystem*>* GetParticleSystems(ParticleSystem* root);
    // With children, a destroyed system raises NullReferenceException.
    void Play(bool withChildren = true);
    bool IsAlive(bool withChildren = true);

    // ---- The engine calls the members above go through ----
    void Internal_Play();
    bool Internal_IsAlive();
};

}  // namespace OrvaneEngine
