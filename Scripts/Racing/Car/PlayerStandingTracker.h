#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/Racing/Race/RacerStanding.h"

namespace Racing {

// Finds the player's standing in the race manager's list once the list holds
// it (searching every frame until then), keeps a value for a display, and
// formats race times.
//
// Without a race manager in the scene the start step fails with a
// null-reference error, and every frame update fails the same way.
class PlayerStandingTracker : public OrvaneEngine::ScriptBehaviour {
public:
    System::Collections::Generic::List<RacerStanding*>* standings = nullptr;
    RacerStanding* playerStanding = nullptr;
    bool found = false;
    float displayValue = 0.0f;

    // Shown for a time of 0 or less (and for one that is not a number).
    static constexpr const char* kNoTimeWithHundredths = "00:00.00";
    static constexpr const char* kNoTime = "00:00";

    void Start();
    void Update();
    float GetDisplayValue() { return displayValue; }
    void SetDisplayValue(float value) { displayValue = value; }

    // Minutes (hours dropped) and whole seconds, with hundredths when asked:
    // "m:ss.hh", or "m'ss\"hh" in mode 2, else "m:ss", each field at least two
    // digits. The hundredths are (seconds × 100) mod 100, and 0 from 99 up.
    static ScriptString* FormatTime(bool showHundredths, float seconds, int32_t mode);
};

}  // namespace Racing
