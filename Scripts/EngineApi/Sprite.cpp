/*
 * Forwards each sprite property read to the engine through a ScriptCallable named by its script
 * signature. The number and the texture come back as return values, while rectangles and vectors
 * are written through a pointer to a local that the getter then returns. Each callable is a
 * function-level static, built on the first call and reused afterwards. No value is kept on this
 * side, so each read goes to the engine again.
 */
#include "Scripts/EngineApi/Sprite.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

Rect Sprite::get_rect()
{
    Rect value;
    INTERNAL_get_rect(&value);
    return value;
}

float Sprite::get_pixelsPerUnit()
{
    static ScriptCallable<float(Sprite*)> call("OrvaneEngine.Sprite::get_pixelsPerUnit()");
    return call(this);
}

Texture2D* Sprite::get_texture()
{
    static ScriptCallable<Texture2D*(Sprite*)> call("OrvaneEngine.Sprite::get_texture()");
    return call(this);
}

Rect Sprite::get_textureRect()
{
    Rect value;
    INTERNAL_get_textureRect(&value);
    return value;
}

Vector2 Sprite::get_textureRectOffset()
{
    Vector2 value;
    // This call takes the sprite as a listed parameter, so the signature text names
    // OrvaneEngine.Sprite ahead of the vector, which the rectangle and border calls do not.
    Internal_GetTextureRectOffset(this, &value);
    return value;
}

Vector4 Sprite::get_border()
{
    Vector4 value;
    INTERNAL_get_border(&value);
    return value;
}

void Sprite::INTERNAL_get_rect(Rect* value)
{
    static ScriptCallable<void(Sprite*, Rect*)> call("OrvaneEngine.Sprite::INTERNAL_get_rect(OrvaneEngine.Rect&)");
    call(this, value);
}

void Sprite::INTERNAL_get_textureRect(Rect* value)
{
    static ScriptCallable<void(Sprite*, Rect*)> call(
        "OrvaneEngine.Sprite::INTERNAL_get_textureRect(OrvaneEngine.Rect&)");
    call(this, value);
}

void Sprite::Internal_GetTextureRectOffset(Sprite* sprite, Vector2* value)
{
    static ScriptCallable<void(Sprite*, Vector2*)> call(
        "OrvaneEngine.Sprite::Internal_GetTextureRectOffset(OrvaneEngine.Sprite,OrvaneEngine.Vector2&)");
    call(sprite, value);
}

void Sprite::INTERNAL_get_border(Vector4* value)
{
    static ScriptCallable<void(Sprite*, Vector4*)> call(
        "OrvaneEngine.Sprite::INTERNAL_get_border(OrvaneEngine.Vector4&)");
    call(this, value);
}

}  // namespace OrvaneEngine

// The INTERNAL_ calls are registered beside the getters that use them.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Sprite, OrvaneEngine::Object, METHOD(get_rect), METHOD(get_pixelsPerUnit),
                    METHOD(get_texture), METHOD(get_textureRect), METHOD(get_textureRectOffset), METHOD(get_border),
                    METHOD(INTERNAL_get_rect), METHOD(INTERNAL_get_textureRect),
                    METHOD(Internal_GetTextureRectOffset), METHOD(INTERNAL_get_border));
