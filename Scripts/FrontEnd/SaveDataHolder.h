#pragma once

#include "Scripts/FrontEnd/SaveData.h"
#include "Scripts/UIToolkit/Internal/StaticSingleton.h"

namespace FrontEnd {

// Owns the player's record for the whole run: loads it from the preferences
// on first use and writes it back on Save.
class SaveDataHolder : public Pelk::StaticSingleton<SaveDataHolder> {
public:
    // The preference key of the record's JSON text.
    static constexpr const char* kSaveKey = "SaveData";
    // Where a stored text that could not be read whole is kept.
    static constexpr const char* kUnreadableKey = "SaveData.unreadable";

    SaveData* data = nullptr;

    // The record, loaded on the first call: defaults when nothing is stored
    // (nothing is written then), else the stored text read over the defaults.
    // A text that is not JSON or holds values out of shape logs one error,
    // yields defaults or mended values and is kept under kUnreadableKey.
    // Never null.
    SaveData* GetData();
    // Stores the record's JSON text under kSaveKey and writes the
    // preferences to the device.
    void Save();
};

}  // namespace FrontEnd
