/*
 * Sets a renderer's sprite and reads or writes its colour by forwarding to the engine. Colours
 * cross by address: the getter has a local filled and returns it, and the setter passes the
 * address of its own parameter. No sprite or colour is kept on this side.
 */
#include "Scripts/EngineApi/SpriteRenderer.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void SpriteRenderer::set_sprite(Sprite* value) { SetSprite_INTERNAL(value); }

Color SpriteRenderer::get_color()
{
    Color value;
    INTERNAL_get_color(&value);
    return value;
}

// The address is that of the by-value parameter, which lives until the engine call returns; the
// caller's colour is out of the engine's reach.
void SpriteRenderer::set_color(Color value) { INTERNAL_set_color(&value); }

void SpriteRenderer::SetSprite_INTERNAL(Sprite* sprite)
{
    static ScriptCallable<void(SpriteRenderer*, Sprite*)> call(
        "OrvaneEngine.SpriteRenderer::SetSprite_INTERNAL(OrvaneEngine.Sprite)");
    call(this, sprite);
}

void SpriteRenderer::INTERNAL_get_color(Color* value)
{
    static ScriptCallable<void(SpriteRenderer*, Color*)> call(
        "OrvaneEngine.SpriteRenderer::INTERNAL_get_color(OrvaneEngine.Color&)");
    call(this, value);
}

void SpriteRenderer::INTERNAL_set_color(Color* value)
{
    static ScriptCallable<void(SpriteRenderer*, Color*)> call(
        "OrvaneEngine.SpriteRenderer::INTERNAL_set_color(OrvaneEngine.Color&)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::SpriteRenderer, OrvaneEngine::Renderer, METHOD(set_sprite), METHOD(get_color),
                    METHOD(set_color), METHOD(SetSprite_INTERNAL), METHOD(INTERNAL_get_color),
                    METHOD(INTERNAL_set_color));
