#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/FrontEnd/SceneSingleton.h"

namespace FrontEnd {

// One level of the game: which track and variant, the race kind, the
// opponents and the laps.
class TrackLevelConfig : public System::Object {
public:
    int32_t trackIndex = 0;
    bool useSecondVariant = false;
    // 0 race against opponents, 1 elimination race, 2 timed run alone.
    int32_t mode = 0;
    int32_t aiCount = 5;
    int32_t laps = 3;
    float aiSkill = 0.5f;
    int32_t threeStarTime = 300;
    int32_t twoStarTime = 320;
    int32_t oneStarTime = 350;

    static TrackLevelConfig* New();
};

// One track of the race scene: its root and its two layout variants.
class TrackEntry : public System::Object {
public:
    OrvaneEngine::GameObject* root = nullptr;
    OrvaneEngine::GameObject* firstVariant = nullptr;
    OrvaneEngine::GameObject* secondVariant = nullptr;

    static TrackEntry* New();
};

// The race scene's tracks and levels: applying a level switches on its
// track and variant and hands its race settings to the race manager.
class TrackSetup : public SceneSingleton<TrackSetup> {
public:
    Array<TrackEntry*>* tracks = nullptr;
    // Indexed by the saved level index.
    Array<TrackLevelConfig*>* levels = nullptr;

    // Writes the current level's racer count, laps, mode and knockout style
    // into the scene's race manager and activates only that level's track
    // and variant. A level or track index out of range raises
    // "System"."IndexOutOfRangeException"; a missing track root raises
    // "System"."NullReferenceException".
    void ApplyLevel();
    void DeactivateAllTracks();
    // Puts edited records in shape: a timed run (kind 2) has no opponents and
    // star times of at least 20 s, each limit 5 s past a lower one it would
    // undercut; other kinds have 1 to 5 opponents; track indices lie within
    // the tracks.
    void ValidateLevels();
};

}  // namespace FrontEnd
