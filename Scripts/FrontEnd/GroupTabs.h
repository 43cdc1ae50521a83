#pragma once

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkTable;
}

namespace FrontEnd {

class ListFiller;

// The row of four group tabs: copies of a template kept by tabList and laid
// out in one row, the current group's tab highlighted. A group change made
// anywhere shows within one frame.
class GroupTabs : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr int32_t kTabCount = 4;

    Pelk::PelkTable* layout = nullptr;
    ListFiller* tabList = nullptr;
    // The group whose tab is highlighted.
    int32_t shownGroup = 0;

    // Numbers the active tabs of the subtree 0, 1, 2, ... in its order.
    void Awake();
    // Four tabs in one row, the current group's highlighted.
    void Start();
    void Update();
    // Every tab's highlight off, then the current group's on. A tab item
    // without a GroupTab or a highlight raises a null-reference error naming
    // this object.
    void Refresh();
};

}  // namespace FrontEnd
