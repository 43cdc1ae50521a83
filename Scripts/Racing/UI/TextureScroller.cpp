#include "Scripts/Racing/UI/TextureScroller.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

void TextureScroller::Update()
{
    if (!scrolling)
        return;
    float x = OrvaneEngine::Time::get_time() * scrollSpeed;
    if (reverse)
        x = -x;
    auto* renderer = static_cast<OrvaneEngine::Renderer*>(get_renderer());
    if (!Alive(renderer))
        RaiseScriptError("NullReferenceException", "TextureScroller needs a renderer");
    OrvaneEngine::Material* material = renderer->get_material();
    material->set_mainTexOffset({x, material->get_mainTexOffset().y});
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::TextureScroller, OrvaneEngine::ScriptBehaviour, FIELD(scrolling), FIELD(scrollSpeed),
                    FIELD(reverse), METHOD(Update));
