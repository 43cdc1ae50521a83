#pragma once

#include <cstdint>

#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A tab of the level-selection screen's group row. Clicking it asks the
// screen for its group (LevelSelectScreen::SelectGroup, bound in the scene).
class GroupTab : public OrvaneEngine::ScriptBehaviour {
public:
    // Shown while its group is the current one.
    OrvaneEngine::GameObject* highlight = nullptr;
    // The tab's group, numbered by GroupTabs when it wakes.
    int32_t index = 0;
};

}  // namespace FrontEnd
