#pragma once

#include "Scripts/FrontEnd/PersistentSingleton.h"
#include "Scripts/FrontEnd/SaveData.h"

namespace FrontEnd {

// The owner of the player's progress for the whole run: found in the scene
// or created on first use on an object of its own that survives level loads.
// (Loading and saving the record come with the front end.)
class ProgressStore : public PersistentSingleton<ProgressStore> {
public:
    static constexpr const char* kObjectName = "ProgressStore";

    SaveData* saveData = nullptr;

    // Gives the store a fresh record when it has none.
    void Initialize();

    // The run's progress record.
    static SaveData* GetSaveData();
};

}  // namespace FrontEnd
