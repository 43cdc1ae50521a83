#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// Two immediate-mode buttons for trying things out: the first shows the
// next of its objects (after the last, the first again), the second loads
// the debug scene.
class DebugMenu : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kNextLabel = "Next";
    static constexpr const char* kDebugSceneLabel = "Debug Scene";
    static constexpr const char* kDebugSceneName = "Debug";

    Array<OrvaneEngine::GameObject*>* objects = nullptr;
    int32_t current = 0;

    // Shows object 0 alone; an empty array raises
    // "System"."IndexOutOfRangeException".
    void Start();
    void OnGUI();
    // What the first button does.
    void ShowNext();
};

}  // namespace FrontEnd
