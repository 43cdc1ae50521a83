#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/FrontEnd/TweenGroup.h"

namespace FrontEnd {

// A scene's named tween groups: collected and registered when the object
// wakes, unregistered when it is destroyed, so that a later scene may
// register the same names.
class TweenGroupSource : public OrvaneEngine::ScriptBehaviour {
public:
    System::Collections::Generic::List<TweenGroup*>* entries = nullptr;

    // Each entry in order: its tweens collected, then registered.
    void Awake();
    void OnDestroy();
};

}  // namespace FrontEnd
