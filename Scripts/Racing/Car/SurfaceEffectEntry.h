#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Texture.h"

namespace Racing {

// One ground surface: the texture that identifies it and what a wheel on it
// gets (marks, particles, sounds, drag, lowered grip). Every object is
// optional. Scene data: nothing changes it at run time.
class SurfaceEffectEntry : public ScriptObject {
public:
    ScriptString* label = nullptr;
    // The key: a wheel on this texture uses this entry (none matches ground
    // without a texture).
    OrvaneEngine::Texture* texture = nullptr;
    // Particle emitter of the rolling dirt.
    OrvaneEngine::GameObject* rollParticles = nullptr;
    // Skidmarks of the skid marks.
    OrvaneEngine::GameObject* skidmarksObject = nullptr;
    // Particle emitter of the skid smoke or dust.
    OrvaneEngine::GameObject* skidParticles = nullptr;
    // |slip ratio| above which the wheel skids.
    float skidThreshold = 0.2f;
    // Skidmarks of the rolling track marks.
    OrvaneEngine::GameObject* trackmarksObject = nullptr;
    // Particle emitter of the wheel-spin spray.
    OrvaneEngine::GameObject* spinParticles = nullptr;
    // |spin| in rad/s above which spray comes.
    float spinThreshold = 15.0f;
    OrvaneEngine::AudioClip* rollSound = nullptr;
    OrvaneEngine::AudioClip* skidSound = nullptr;
    // Body drag and angular drag asked for here; 0 keeps the car's own.
    float drag = 0.0f;
    float angularDrag = 0.0f;
    // Per cent taken off the wheel's grip and side grip.
    float gripLoss = 0.0f;
    float sideGripLoss = 0.0f;

    // A new entry with the same field values (the objects shared).
    SurfaceEffectEntry* Clone();
};

}  // namespace Racing
