#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// A behaviour that outlives scene loads and runs one stored callback each
// time a level has been loaded.
class PersistentCallbackHost : public OrvaneEngine::ScriptBehaviour {
public:
    class Callback : public DelegateType<Callback> {};

    // Write-only: the host only runs it.
    void set_callback(Callback* value) { callback = value; }
    // Keeps its object across scene loads.
    void Awake();
    void OnLevelWasLoaded(int32_t level);
    // Runs the callback when there is one.
    void RunCallback();

private:
    ORVANE_SCRIPT_ACCESS;

    Callback* callback = nullptr;
};

}  // namespace FrontEnd
