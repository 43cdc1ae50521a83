#pragma once

#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Car/BasicCar.h"

namespace Racing {

// The sample car's engine sound: a looping source on a child object named
// kSoundObjectPrefix plus the clip's name, its pitch following the engine
// speed (0.7 at rest, +0.5 per shiftUpRpm, in steps of 0.01).
//
// Without a clip the car stays silent: one warning names the car, and no
// source is made.
class BasicCarSound : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kSoundObjectPrefix = "Sound ";

    OrvaneEngine::AudioClip* engineClip = nullptr;
    BasicCar* car = nullptr;
    OrvaneEngine::AudioSource* engineSource = nullptr;

    void Start();
    void Update();
};

}  // namespace Racing
