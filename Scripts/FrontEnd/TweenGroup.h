#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"

namespace Pelk {
class PelkTweener;
}

namespace FrontEnd {

// A named set of tweens, collected at run time from the tweens of the
// target objects whose tween group is the record's, and played together
// through the TweenGroupRegistry.
class TweenGroup : public System::Object {
public:
    using TargetList = System::Collections::Generic::List<OrvaneEngine::GameObject*>;
    using TweenList = System::Collections::Generic::List<Pelk::PelkTweener*>;

    // The registry key.
    ScriptString* name = nullptr;
    TargetList* targets = nullptr;
    // The tween group number to collect.
    int32_t tweenGroup = 0;
    // Filled when the owning source wakes.
    TweenList* tweens = nullptr;

    TweenGroup();
    static TweenGroup* New();

    // Adds the target's tweens of this group, or its only tween whatever its
    // group; absent targets are skipped.
    void CollectTweens();
};

}  // namespace FrontEnd
