#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace FrontEnd {

// The front end's component of the race scene: its mode tells the race
// whether it is under way, and its race root holds the spawned cars and the
// camera. (Pausing and the screens come with the front end.)
class RaceSceneController : public SceneSingleton<RaceSceneController> {
public:
    static constexpr int32_t kPaused = 0;
    static constexpr int32_t kRunning = 2;
    static constexpr int32_t kSlowMotion = 3;

    // The parent of the player's car, the cars and the camera.
    OrvaneEngine::GameObject* raceRoot = nullptr;
    // 0 paused, 2 running, 3 slow motion.
    int32_t mode = kPaused;

    // The race runs from the start of the scene.
    void Start() { mode = kRunning; }
};

}  // namespace FrontEnd
