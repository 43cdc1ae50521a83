#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/FrontEnd/SaveData.h"

namespace FrontEnd {

// The owner of the player's progress for the whole run: found in the scene
// or created on first use on an object of its own that survives level loads.
// (Loading and saving the record come with the front end.)
class ProgressStore : public OrvaneEngine::ScriptBehaviour {
public:
    SaveData* saveData = nullptr;

    void Awake();
    void OnDestroy();

    // The run's store, found or created; never null.
    static ProgressStore* get_Instance();
    // The run's progress record.
    static SaveData* GetSaveData();

private:
    // Not traced by the collector: the engine keeps a live component's
    // script object, and destroying it clears the slot.
    inline static ProgressStore* s_Instance = nullptr;
};

}  // namespace FrontEnd
