#include "Scripts/Racing/UI/TextureStepper.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

bool TextureStepper::Advance(float deltaTime)
{
    timer -= deltaTime;
    if (timer > 0.0f)
        return false;
    timer = stepInterval;
    offsetX += kFrameWidth;
    return true;
}

void TextureStepper::Update()
{
    if (!stepping)
        return;
    Advance(OrvaneEngine::Time::get_deltaTime());
    auto* renderer = static_cast<OrvaneEngine::Renderer*>(get_renderer());
    if (!Alive(renderer))
        RaiseScriptError("NullReferenceException", "TextureStepper needs a renderer");
    OrvaneEngine::Material* material = renderer->get_material();
    material->set_mainTexOffset({offsetX, material->get_mainTexOffset().y});
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TextureStepper, OrvaneEngine::ScriptBehaviour, FIELD(stepping), FIELD(stepInterval),
                    FIELD(timer, System::NonSerializedAttribute), FIELD(offsetX, System::NonSerializedAttribute),
                    METHOD(Update));
