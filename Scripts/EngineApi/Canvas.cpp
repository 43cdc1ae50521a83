/*
 * Carries script canvas calls over to the engine and keeps the list of handlers that run before
 * canvases are drawn. Every accessor binds an engine method by its signature text and passes the
 * canvas along, so a value read here comes from the engine each time and no copy is kept. The
 * handler list is static and shared by all canvases: add and remove replace it, and
 * SendWillRenderCanvases runs whatever it holds at that moment.
 */
#include "Scripts/EngineApi/Canvas.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Material.h"

namespace OrvaneEngine {

// Null stands for no handlers, which is why SendWillRenderCanvases tests it before invoking.
Canvas::BeforeCanvasRenderHandler* Canvas::s_BeforeCanvasRender = nullptr;

int32_t Canvas::get_renderMode()
{
    // The static is built on the first call and reused after that. The template lists the instance
    // first and then the arguments.
    static ScriptCallable<int32_t(Canvas*)> call("OrvaneEngine.Canvas::get_renderMode()");
    return call(this);
}

bool Canvas::get_isRootCanvas()
{
    static ScriptCallable<bool(Canvas*)> call("OrvaneEngine.Canvas::get_isRootCanvas()");
    return call(this);
}

Camera* Canvas::get_worldCamera()
{
    static ScriptCallable<Camera*(Canvas*)> call("OrvaneEngine.Canvas::get_worldCamera()");
    return call(this);
}

float Canvas::get_scaleFactor()
{
    static ScriptCallable<float(Canvas*)> call("OrvaneEngine.Canvas::get_scaleFactor()");
    return call(this);
}

void Canvas::set_scaleFactor(float value)
{
    static ScriptCallable<void(Canvas*, float)> call("OrvaneEngine.Canvas::set_scaleFactor(System.Single)");
    call(this, value);
}

float Canvas::get_referencePixelsPerUnit()
{
    static ScriptCallable<float(Canvas*)> call("OrvaneEngine.Canvas::get_referencePixelsPerUnit()");
    return call(this);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    static ScriptCallable<void(Canvas*, float)> call("OrvaneEngine.Canvas::set_referencePixelsPerUnit(System.Single)");
    call(this, value);
}

bool Canvas::get_pixelPerfect()
{
    static ScriptCallable<bool(Canvas*)> call("OrvaneEngine.Canvas::get_pixelPerfect()");
    return call(this);
}

int32_t Canvas::get_renderOrder()
{
    static ScriptCallable<int32_t(Canvas*)> call("OrvaneEngine.Canvas::get_renderOrder()");
    return call(this);
}

int32_t Canvas::get_sortingOrder()
{
    static ScriptCallable<int32_t(Canvas*)> call("OrvaneEngine.Canvas::get_sortingOrder()");
    return call(this);
}

int32_t Canvas::get_cachedSortingLayerValue()
{
    static ScriptCallable<int32_t(Canvas*)> call("OrvaneEngine.Canvas::get_cachedSortingLayerValue()");
    return call(this);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    // A static engine method: the call type has no instance parameter, and nothing is passed.
    static ScriptCallable<Material*()> call("OrvaneEngine.Canvas::GetDefaultCanvasMaterial()");
    return call();
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    static ScriptCallable<Material*()> call("OrvaneEngine.Canvas::GetDefaultCanvasTextMaterial()");
    return call();
}

void Canvas::add_beforeCanvasRender(BeforeCanvasRenderHandler* handler)
{
    // Combine returns a new list and leaves the old one as it was, so the result must be stored
    // back. The cast restores the handler type from the general delegate type.
    s_BeforeCanvasRender = ScriptCasts::StrictCast<BeforeCanvasRenderHandler>(
        ScriptDelegate::Combine(s_BeforeCanvasRender, handler));
}

void Canvas::remove_beforeCanvasRender(BeforeCanvasRenderHandler* handler)
{
    // With handlers A, B, A, removing A leaves A, B. A handler that is not in the list changes
    // nothing.
    s_BeforeCanvasRender = ScriptCasts::StrictCast<BeforeCanvasRenderHandler>(
        ScriptDelegate::Remove(s_BeforeCanvasRender, handler));
}

void Canvas::SendWillRenderCanvases()
{
    // The list is read once into a local. A handler that adds or removes others replaces the
    // static, but this run goes on over the old list and the change counts from the next run.
    if (BeforeCanvasRenderHandler* handlers = s_BeforeCanvasRender)
        handlers->Invoke();
}

void Canvas::RefreshAllCanvases() { SendWillRenderCanvases(); }

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Canvas, OrvaneEngine::Behaviour, STATIC_FIELD(s_BeforeCanvasRender),
                    METHOD(get_renderMode), METHOD(get_isRootCanvas), METHOD(get_worldCamera),
                    METHOD(get_scaleFactor), METHOD(set_scaleFactor), METHOD(get_referencePixelsPerUnit),
                    METHOD(set_referencePixelsPerUnit), METHOD(get_pixelPerfect), METHOD(get_renderOrder),
                    METHOD(get_sortingOrder), METHOD(get_cachedSortingLayerValue), METHOD(GetDefaultCanvasMaterial),
                    METHOD(GetDefaultCanvasTextMaterial), METHOD(add_beforeCanvasRender),
                    METHOD(remove_beforeCanvasRender), METHOD(SendWillRenderCanvases), METHOD(RefreshAllCanvases));
// Nested in Canvas, yet registered as a class of its own. The multicast base is what lets one
// value hold several handlers.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Canvas::BeforeCanvasRenderHandler, System::MulticastDelegate,
                    CLASS_FLAGS(kClassSealed), METHOD(Invoke));
