/*
 * Gives scripts a texture's size, sampling settings and texel size by forwarding to the engine.
 * The size members first look at the object's runtime class and hand render textures to
 * RenderTexture's own versions; for other textures the getters ask the engine and the setters
 * raise. The sampling setters and texel size make no such distinction.
 */
#include "Scripts/EngineApi/Texture.h"

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/RenderTexture.h"

namespace OrvaneEngine {

namespace {

// Being noreturn, it ends the setters' failure path: the cast after the check is reached only for
// a render texture.
[[noreturn]] void RaiseNotResizable()
{
    ScriptApi::RaiseException("System", "Exception", "This texture cannot be resized; only render textures can");
}

}  // namespace

// The size members are overridable: a render texture reached through its base
// class still answers with its own.
bool Texture::IsRenderTexture()
{
    return ScriptApi::ClassIsSubclassOf(ScriptApi::ObjectClass(this), ScriptClassOf<RenderTexture*>());
}

int32_t Texture::get_width()
{
    // The getter is not virtual, so the override is chosen by hand. RenderTexture's version must
    // not call back into this one, or the two would recurse without end; Internal_GetWidth skips
    // the check.
    if (IsRenderTexture())
        return static_cast<RenderTexture*>(this)->get_width();
    return Internal_GetWidth(this);
}

int32_t Texture::get_height()
{
    if (IsRenderTexture())
        return static_cast<RenderTexture*>(this)->get_height();
    return Internal_GetHeight(this);
}

void Texture::set_width(int32_t value)
{
    if (!IsRenderTexture())
        RaiseNotResizable();
    static_cast<RenderTexture*>(this)->set_width(value);
}

void Texture::set_height(int32_t value)
{
    // The check has to come before the cast, which is valid only for an object that really is a
    // RenderTexture.
    if (!IsRenderTexture())
        RaiseNotResizable();
    static_cast<RenderTexture*>(this)->set_height(value);
}

void Texture::set_filterMode(FilterMode value)
{
    static ScriptCallable<void(Texture*, int32_t)> call("OrvaneEngine.Texture::set_filterMode(OrvaneEngine.FilterMode)");
    // The enum crosses as its 32-bit number, although the signature string names the enum type.
    call(this, static_cast<int32_t>(value));
}

void Texture::set_anisoLevel(int32_t value)
{
    static ScriptCallable<void(Texture*, int32_t)> call("OrvaneEngine.Texture::set_anisoLevel(System.Int32)");
    call(this, value);
}

void Texture::set_wrapMode(TextureWrapMode value)
{
    static ScriptCallable<void(Texture*, int32_t)> call(
        "OrvaneEngine.Texture::set_wrapMode(OrvaneEngine.TextureWrapMode)");
    call(this, static_cast<int32_t>(value));
}

Vector2 Texture::get_texelSize()
{
    Vector2 result;
    // The engine writes through the pointer, matching the Vector2& in the signature, so the local
    // must outlive the call.
    Internal_GetTexelSize(this, &result);
    return result;
}

int32_t Texture::Internal_GetWidth(Texture* texture)
{
    static ScriptCallable<int32_t(Texture*)> call("OrvaneEngine.Texture::Internal_GetWidth(OrvaneEngine.Texture)");
    return call(texture);
}

int32_t Texture::Internal_GetHeight(Texture* texture)
{
    static ScriptCallable<int32_t(Texture*)> call("OrvaneEngine.Texture::Internal_GetHeight(OrvaneEngine.Texture)");
    return call(texture);
}

void Texture::Internal_GetTexelSize(Texture* texture, Vector2* result)
{
    static ScriptCallable<void(Texture*, Vector2*)> call(
        "OrvaneEngine.Texture::Internal_GetTexelSize(OrvaneEngine.Texture,OrvaneEngine.Vector2&)");
    call(texture, result);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture, OrvaneEngine::Object, METHOD(get_width), METHOD(get_height),
                    METHOD(set_width), METHOD(set_height), METHOD(set_filterMode),
                    METHOD(set_anisoLevel), METHOD(set_wrapMode), METHOD(get_texelSize), METHOD(Internal_GetWidth),
                    METHOD(Internal_GetHeight), METHOD(Internal_GetTexelSize));
