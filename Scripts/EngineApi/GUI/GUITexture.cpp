#include "Scripts/EngineApi/GUI/GUITexture.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Texture.h"

namespace OrvaneEngine {

void GUITexture::INTERNAL_get_color(Color* value)
{
    static ScriptCallable<void(GUITexture*, Color*)> call(
        "OrvaneEngine.GUITexture::INTERNAL_get_color(OrvaneEngine.Color&)");
    call(this, value);
}

void GUITexture::INTERNAL_set_color(Color* value)
{
    static ScriptCallable<void(GUITexture*, Color*)> call(
        "OrvaneEngine.GUITexture::INTERNAL_set_color(OrvaneEngine.Color&)");
    call(this, value);
}

Color GUITexture::get_color()
{
    Color color;
    INTERNAL_get_color(&color);
    return color;
}

void GUITexture::set_color(Color value) { INTERNAL_set_color(&value); }

void GUITexture::set_texture(Texture* value)
{
    static ScriptCallable<void(GUITexture*, Texture*)> call(
        "OrvaneEngine.GUITexture::set_texture(OrvaneEngine.Texture)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUITexture, OrvaneEngine::GUIElement, METHOD(get_color), METHOD(set_color),
                    METHOD(set_texture));
