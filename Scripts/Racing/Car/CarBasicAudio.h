#pragma once

#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Racing {

class CarEngine;
class CarSetup;

// The least car sound: one engine loop pitched by engine speed and louder
// with the throttle, and a skid loop following the wheels' slip, each on a
// child of the car. A missing engine or set-up stops the frame's update with
// a null-reference error.
class CarBasicAudio : public OrvaneEngine::ScriptBehaviour {
public:
    CarSetup* setup = nullptr;
    OrvaneEngine::AudioClip* engineClip = nullptr;
    OrvaneEngine::AudioClip* skidClip = nullptr;
    float minPitch = 0.5f;
    float maxPitch = 1.7f;
    OrvaneEngine::AudioSource* engineSource = nullptr;
    OrvaneEngine::AudioSource* skidSource = nullptr;
    CarEngine* engine = nullptr;

    // The name of both sound children.
    static constexpr const char* kSoundChildName = "Car sound";

    void Start();
    void Update();
};

}  // namespace Racing
