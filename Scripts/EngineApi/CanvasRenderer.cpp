/*
 * Hands one element's colour, mask flag, material and vertices to the engine, with a vertex limit
 * checked before upload. Both SetVertices overloads take the same path: compare the count with
 * kMaxVertices, on excess warn and cut the count to zero, then make their internal call. That call
 * is made after an excess too, so the engine receives an empty set instead of no call. The other
 * public members forward straight to the engine.
 */
#include "Scripts/EngineApi/CanvasRenderer.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Texture.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

// LogVertexLimit fills {0} with the limit.
constexpr const char* kVertexLimitMessage =
    "A canvas element takes at most {0} vertices: the mesh has more and is not drawn.";

}  // namespace

// The colour travels by address, matching the Color& in the signature, and the instance is an
// ordinary first argument.
void CanvasRenderer::INTERNAL_CALL_SetColor(CanvasRenderer* self, Color* color)
{
    static ScriptCallable<void(CanvasRenderer*, Color*)> call(
        "OrvaneEngine.CanvasRenderer::INTERNAL_CALL_SetColor(OrvaneEngine.CanvasRenderer,OrvaneEngine.Color&)");
    call(self, color);
}

// The address is that of this method's own copy, so it is good only until the call returns.
void CanvasRenderer::SetColor(Color color) { INTERNAL_CALL_SetColor(this, &color); }

Color CanvasRenderer::GetColor()
{
    static ScriptCallable<Color(CanvasRenderer*)> call("OrvaneEngine.CanvasRenderer::GetColor()");
    return call(this);
}

void CanvasRenderer::set_isMask(bool value)
{
    static ScriptCallable<void(CanvasRenderer*, int32_t)> call("OrvaneEngine.CanvasRenderer::set_isMask(System.Boolean)");
    // The flag crosses as a 32-bit 1 or 0, although the signature names a Boolean.
    call(this, value ? 1 : 0);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    static ScriptCallable<void(CanvasRenderer*, Material*, Texture*)> call(
        "OrvaneEngine.CanvasRenderer::SetMaterial(OrvaneEngine.Material,OrvaneEngine.Texture)");
    call(this, material, texture);
}

void CanvasRenderer::LogVertexLimit()
{
    // 65535 is the largest uint16_t, so nothing is lost here; a limit of 65536 would print as 0.
    // The typeid below must name the same type as this variable, since the value is boxed through
    // a pointer.
    const uint16_t limit = kMaxVertices;
    Debug::LogWarningMessage(ValueTypeSupport::FormatObjects(kVertexLimitMessage,
                                                             {ValueTypeSupport::BoxValue(typeid(uint16_t), &limit)}),
                             this);
}

void CanvasRenderer::SetVerticesInternal(ScriptObject* vertices)
{
    static ScriptCallable<void(CanvasRenderer*, ScriptObject*)> call(
        "OrvaneEngine.CanvasRenderer::SetVerticesInternal(System.Object)");
    call(this, vertices);
}

void CanvasRenderer::SetVerticesInternalArray(Array<UIVertex>* vertices, int32_t size)
{
    static ScriptCallable<void(CanvasRenderer*, Array<UIVertex>*, int32_t)> call(
        "OrvaneEngine.CanvasRenderer::SetVerticesInternalArray(OrvaneEngine.UIVertex[],System.Int32)");
    call(this, vertices, size);
}

void CanvasRenderer::SetVertices(System::Collections::Generic::List<UIVertex>* vertices)
{
    // Exactly 65535 vertices pass, 65536 do not. Null is tested first, so a null list skips the
    // count and goes on to the upload.
    if (vertices != nullptr && vertices->get_Count() > kMaxVertices) {
        LogVertexLimit();
        // Setting the size empties the list but keeps its storage for refilling. The version step
        // tells a running enumerator that the list has changed.
        vertices->_size = 0;
        ++vertices->_version;
    }
    SetVerticesInternal(vertices);
}

void CanvasRenderer::SetVertices(Array<UIVertex>* vertices, int32_t size)
{
    if (size > kMaxVertices) {
        LogVertexLimit();
        // Only the local count is cut: unlike the list overload, this leaves the caller's array
        // untouched.
        size = 0;
    }
    SetVerticesInternalArray(vertices, size);
}

void CanvasRenderer::Clear()
{
    static ScriptCallable<void(CanvasRenderer*)> call("OrvaneEngine.CanvasRenderer::Clear()");
    call(this);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    static ScriptCallable<int32_t(CanvasRenderer*)> call("OrvaneEngine.CanvasRenderer::get_absoluteDepth()");
    return call(this);
}

}  // namespace OrvaneEngine

using CanvasRendererSetVertexList = void(System::Collections::Generic::List<OrvaneEngine::UIVertex>*);
using CanvasRendererSetVertexArray = void(Array<OrvaneEngine::UIVertex>*, int32_t);
// SetVertices is overloaded, so each entry needs its function type to pick one of the two.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasRenderer, OrvaneEngine::Component, METHOD(SetColor), METHOD(GetColor),
                    METHOD(set_isMask), METHOD(SetMaterial), METHOD_SIG(SetVertices, CanvasRendererSetVertexList),
                    METHOD_SIG(SetVertices, CanvasRendererSetVertexArray), METHOD(Clear), METHOD(get_absoluteDepth));
