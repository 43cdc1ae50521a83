#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

GUIAutoLayoutGroup* GUIAutoLayoutGroup::New() { return NewScriptObject<GUIAutoLayoutGroup>(); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutGroup, System::Object);
