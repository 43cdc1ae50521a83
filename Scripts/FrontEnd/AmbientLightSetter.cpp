/*
 * Copies one colour field into the engine's shared render settings, where the last write decides
 * the ambient light.
 */
#include "Scripts/FrontEnd/AmbientLightSetter.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/RenderSettings.h"

namespace FrontEnd {

void AmbientLightSetter::Awake() { OrvaneEngine::RenderSettings::set_ambientLight(color); }

void AmbientLightSetter::Start() { OrvaneEngine::RenderSettings::set_ambientLight(color); }

void AmbientLightSetter::Update()
{
    // In play nothing is written after Start, so other code can change the ambient light without
    // losing it on the next frame.
    if (!OrvaneEngine::Application::get_isPlaying())
        OrvaneEngine::RenderSettings::set_ambientLight(color);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::AmbientLightSetter, OrvaneEngine::ScriptBehaviour, FIELD(color), METHOD(Awake),
                    METHOD(Start), METHOD(Update));
