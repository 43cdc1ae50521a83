#pragma once

#include "Scripts/EngineApi/AnimationCurve.h"

namespace Racing {

// How the chase camera follows its target.
struct ChaseFollowSettings {
    // Metres behind the target.
    float distance = 6.0f;
    // Metres above the target.
    float height = 2.5f;
    // Per second.
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    // Degrees added to the target's heading; set by the look buttons.
    float yawOffset = 0.0f;
};

// The camera's shake: once when the car pulls away, and with speed.
struct ChaseShakeSettings {
    bool startShake = true;
    float startShakeAmount = 2.5f;
    float startShakeTime = 10.0f;
    bool speedShake = true;
    float maxShake = 0.75f;
    // km/h.
    float shakeMinSpeed = 15.0f;
    float shakeSpeedRange = 350.0f;
};

// The field of view widening with speed through a curve over 0..1.
struct ChaseFovSettings {
    bool enabled = false;
    // km/h, at least 1.
    float minSpeed = 1.0f;
    float speedRange = 200.0f;
    // Degrees.
    float minFov = 60.0f;
    float maxFov = 75.0f;
    OrvaneEngine::AnimationCurve* curve = nullptr;
};

// One follow preset of the camera's modes.
struct ChaseModePreset {
    float yawOffset = 0.0f;
    float height = 2.5f;
    float distance = 6.0f;
};

// The four follow presets: the first serves mode 3 and any mode outside
// 0..3, the second mode 2, the third mode 1, the fourth mode 0.
struct ChaseModePresets {
    ChaseModePreset first{0.0f, 1.5f, 4.0f};
    ChaseModePreset second{45.0f, 2.0f, 7.0f};
    ChaseModePreset third{-45.0f, 2.0f, 7.0f};
    ChaseModePreset fourth{180.0f, 3.0f, 9.0f};
};

}  // namespace Racing
