#pragma once

#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The game's plain log: every line starts with a fixed prefix.
class GameLog : public PersistentSingleton<GameLog> {
public:
    static constexpr const char* kObjectName = "GameLog";

    // Logs the prefix followed by the text (a null text logs the prefix).
    static void Log(ScriptString* text);
};

}  // namespace FrontEnd
