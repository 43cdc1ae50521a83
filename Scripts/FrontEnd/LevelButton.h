#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class UILabel;
}

namespace FrontEnd {

// One race of the level-selection screen: its number, its level's track,
// variant, race kind, laps and opponents, the lock state and the earned
// stars. The level is race + 4 * the save data's current group.
class LevelButton : public OrvaneEngine::ScriptBehaviour {
public:
    // Shown only while the level is open.
    OrvaneEngine::GameObject* unlockedGroup = nullptr;
    // The lock badge, shown only while the level is locked.
    OrvaneEngine::GameObject* lockedGroup = nullptr;
    Pelk::UILabel* numberLabel = nullptr;
    // The first n are shown for n stars.
    Array<OrvaneEngine::GameObject*>* stars = nullptr;
    Pelk::UILabel* trackLabel = nullptr;
    Pelk::UILabel* variantLabel = nullptr;
    Pelk::UILabel* raceTypeLabel = nullptr;
    Pelk::UILabel* lapsLabel = nullptr;
    Pelk::UILabel* opponentsLabel = nullptr;
    // As given to the last Setup.
    bool unlocked = false;
    int32_t race = 0;

    // Shows the level of race in the current group. A locked button keeps
    // the stars it showed. A level without a record in the scene's
    // TrackSetup raises "System"."IndexOutOfRangeException" naming this
    // object, and an unset label or group a null-reference error naming it,
    // before anything changes.
    void Setup(bool isUnlocked, int32_t raceIndex, int32_t starCount);
};

}  // namespace FrontEnd
