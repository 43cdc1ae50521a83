/*
 * Writes a game message to the engine's debug log as one line, built in UTF-8 behind a fixed
 * prefix and turned into a script string just before the call.
 */
#include "Scripts/FrontEnd/GameLog.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndTexts.h"

namespace FrontEnd {

void GameLog::Log(ScriptString* text)
{
    std::string line = FrontEndTexts::kGameLogPrefix;
    if (text != nullptr)
        line += ScriptString::ToUtf8(text);
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(line.c_str()));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::GameLog, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(Log));
