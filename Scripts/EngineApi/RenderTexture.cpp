/*
 * Gives scripts the engine's render textures: making them, borrowing pooled ones, describing them
 * and choosing the render target. The class keeps no fields of its own; its methods forward to
 * engine functions, each bound by signature on first use. New builds a texture step by step
 * through the setters, while the shorter GetTemporary overloads fill in defaults and end in the
 * six-parameter one. Bools and enums cross to the engine as int32_t.
 */
#include "Scripts/EngineApi/RenderTexture.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/QualitySettings.h"

namespace OrvaneEngine {

// Makes the script object first, then has the engine create its side of it, and only then writes
// size, depth and format. The setters describe what Internal_CreateRenderTexture set up, so that
// call has to stay ahead of them.
RenderTexture* RenderTexture::New(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    RenderTexture* self = NewScriptObject<RenderTexture>();
    Internal_CreateRenderTexture(self);
    Internal_SetWidth(self, width);
    Internal_SetHeight(self, height);
    self->set_depth(depth);
    self->set_format(format);
    // Decided once, from the colour space active at this moment: Linear passes true, anything else
    // false.
    Internal_SetSRGBReadWrite(self, QualitySettings::get_activeColorSpace() == ColorSpace::Linear);
    return self;
}

RenderTexture* RenderTexture::New(int32_t width, int32_t height, int32_t depth)
{
    return New(width, height, depth, RenderTextureFormat::Default);
}

// The overload that reaches the engine. The caller borrows the texture and owes one
// ReleaseTemporary for it; objects from New do not come from this pool.
RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format, RenderTextureReadWrite readWrite,
                                           int32_t antiAliasing)
{
    static ScriptCallable<RenderTexture*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"
        "OrvaneEngine.RenderTextureFormat,OrvaneEngine.RenderTextureReadWrite,System.Int32)");
    // The engine call takes both enums as plain numbers, although its signature string still names
    // the enum types. Default format, for example, goes over as 7.
    return call(width, height, depthBuffer, static_cast<int32_t>(format), static_cast<int32_t>(readWrite),
                antiAliasing);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer,
                                           RenderTextureFormat format)
{
    // The last argument is the sample count: 1 means no multisampling.
    return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default, 1);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer)
{
    return GetTemporary(width, height, depthBuffer, RenderTextureFormat::Default, RenderTextureReadWrite::Default, 1);
}

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height)
{
    // Depth 0 asks for a texture without a depth buffer, so pass 16 or 24 through another overload
    // when the pass needs depth testing.
    return GetTemporary(width, height, 0, RenderTextureFormat::Default, RenderTextureReadWrite::Default, 1);
}

// The pool may hand the same texture out again, so the caller should drop its pointer after this
// call.
void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    static ScriptCallable<void(RenderTexture*)> call(
        "OrvaneEngine.RenderTexture::ReleaseTemporary(OrvaneEngine.RenderTexture)");
    call(texture);
}

int32_t RenderTexture::get_width() { return Internal_GetWidth(this); }
int32_t RenderTexture::get_height() { return Internal_GetHeight(this); }
// Size changes belong before the texture is created on the device, as do those made through
// set_height.
void RenderTexture::set_width(int32_t value) { Internal_SetWidth(this, value); }
void RenderTexture::set_height(int32_t value) { Internal_SetHeight(this, value); }

void RenderTexture::set_depth(int32_t value)
{
    // For an instance method the string lists only the declared parameters, yet the callable takes
    // the object as an extra first argument. The static Internal_ functions below name that object
    // in their strings as well.
    static ScriptCallable<void(RenderTexture*, int32_t)> call("OrvaneEngine.RenderTexture::set_depth(System.Int32)");
    call(this, value);
}

RenderTextureFormat RenderTexture::get_format()
{
    static ScriptCallable<int32_t(RenderTexture*)> call("OrvaneEngine.RenderTexture::get_format()");
    // The engine may report a number the enum does not name, such as 3. The cast keeps it intact
    // because the enum is fixed to int32_t, so a switch over formats needs a default case.
    return static_cast<RenderTextureFormat>(call(this));
}

void RenderTexture::set_format(RenderTextureFormat value)
{
    static ScriptCallable<void(RenderTexture*, int32_t)> call(
        "OrvaneEngine.RenderTexture::set_format(OrvaneEngine.RenderTextureFormat)");
    call(this, static_cast<int32_t>(value));
}

void RenderTexture::set_isPowerOfTwo(bool value)
{
    static ScriptCallable<void(RenderTexture*, int32_t)> call(
        "OrvaneEngine.RenderTexture::set_isPowerOfTwo(System.Boolean)");
    // The bool is widened to 1 or 0, as the callable carries a System.Boolean in an int32_t.
    call(this, value ? 1 : 0);
}

void RenderTexture::set_isCubemap(bool value)
{
    static ScriptCallable<void(RenderTexture*, int32_t)> call(
        "OrvaneEngine.RenderTexture::set_isCubemap(System.Boolean)");
    call(this, value ? 1 : 0);
}

void RenderTexture::DiscardContents() { INTERNAL_CALL_DiscardContents(this); }
void RenderTexture::MarkRestoreExpected() { INTERNAL_CALL_MarkRestoreExpected(this); }

void RenderTexture::set_active(RenderTexture* value)
{
    static ScriptCallable<void(RenderTexture*)> call("OrvaneEngine.RenderTexture::set_active(OrvaneEngine.RenderTexture)");
    // Null is a valid argument and is passed straight on: it selects the screen.
    call(value);
}

// Returns nothing, as the engine works on the object passed in; self must therefore already exist
// as a script object, which New sees to.
void RenderTexture::Internal_CreateRenderTexture(RenderTexture* self)
{
    static ScriptCallable<void(RenderTexture*)> call(
        "OrvaneEngine.RenderTexture::Internal_CreateRenderTexture(OrvaneEngine.RenderTexture)");
    call(self);
}

int32_t RenderTexture::Internal_GetWidth(RenderTexture* self)
{
    static ScriptCallable<int32_t(RenderTexture*)> call(
        "OrvaneEngine.RenderTexture::Internal_GetWidth(OrvaneEngine.RenderTexture)");
    return call(self);
}

int32_t RenderTexture::Internal_GetHeight(RenderTexture* self)
{
    static ScriptCallable<int32_t(RenderTexture*)> call(
        "OrvaneEngine.RenderTexture::Internal_GetHeight(OrvaneEngine.RenderTexture)");
    return call(self);
}

void RenderTexture::Internal_SetWidth(RenderTexture* self, int32_t width)
{
    static ScriptCallable<void(RenderTexture*, int32_t)> call(
        "OrvaneEngine.RenderTexture::Internal_SetWidth(OrvaneEngine.RenderTexture,System.Int32)");
    call(self, width);
}

void RenderTexture::Internal_SetHeight(RenderTexture* self, int32_t height)
{
    static ScriptCallable<void(RenderTexture*, int32_t)> call(
        "OrvaneEngine.RenderTexture::Internal_SetHeight(OrvaneEngine.RenderTexture,System.Int32)");
    call(self, height);
}

// Called by New alone in this class; there is no public setter, so the choice made at construction
// stands for script users of the members above.
void RenderTexture::Internal_SetSRGBReadWrite(RenderTexture* self, bool sRGB)
{
    static ScriptCallable<void(RenderTexture*, int32_t)> call(
        "OrvaneEngine.RenderTexture::Internal_SetSRGBReadWrite(OrvaneEngine.RenderTexture,System.Boolean)");
    call(self, sRGB ? 1 : 0);
}

void RenderTexture::INTERNAL_CALL_DiscardContents(RenderTexture* self)
{
    static ScriptCallable<void(RenderTexture*)> call(
        "OrvaneEngine.RenderTexture::INTERNAL_CALL_DiscardContents(OrvaneEngine.RenderTexture)");
    call(self);
}

void RenderTexture::INTERNAL_CALL_MarkRestoreExpected(RenderTexture* self)
{
    static ScriptCallable<void(RenderTexture*)> call(
        "OrvaneEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(OrvaneEngine.RenderTexture)");
    call(self);
}

}  // namespace OrvaneEngine

// Lists the methods reflection can find by name, with Texture as the base class. The overloaded
// New and GetTemporary are not among them.
ORVANE_SCRIPT_CLASS(OrvaneEngine::RenderTexture, OrvaneEngine::Texture, METHOD(ReleaseTemporary), METHOD(get_width),
                    METHOD(get_height), METHOD(set_width), METHOD(set_height), METHOD(set_depth), METHOD(get_format),
                    METHOD(set_format), METHOD(set_isPowerOfTwo), METHOD(set_isCubemap), METHOD(DiscardContents),
                    METHOD(MarkRestoreExpected), METHOD(set_active), METHOD(Internal_CreateRenderTexture),
                    METHOD(Internal_GetWidth), METHOD(Internal_GetHeight), METHOD(Internal_SetWidth),
                    METHOD(Internal_SetHeight), METHOD(Internal_SetSRGBReadWrite),
                    METHOD(INTERNAL_CALL_DiscardContents), METHOD(INTERNAL_CALL_MarkRestoreExpected));
