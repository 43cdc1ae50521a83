/*
 * Lets scripts read and change engine renderers, and set the width and points of line renderers.
 * The methods hold no state: each passes the object and its arguments to an engine function, bound
 * by signature on first use and kept in a function-local static. Numbers and object pointers
 * travel as they are, bools as int32_t, and Bounds and Vector3 by address through the INTERNAL_
 * methods. The tables at the end register both classes for reflection.
 */
#include "Scripts/EngineApi/Renderer.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

bool Renderer::get_enabled()
{
    static ScriptCallable<int32_t(Renderer*)> call("OrvaneEngine.Renderer::get_enabled()");
    // The engine answers with an int32_t, and any nonzero value counts as true.
    return call(this) != 0;
}

void Renderer::set_enabled(bool value)
{
    static ScriptCallable<void(Renderer*, int32_t)> call("OrvaneEngine.Renderer::set_enabled(System.Boolean)");
    // Bools go out as exactly 1 or 0, the counterpart of the nonzero test in the getters.
    call(this, value ? 1 : 0);
}

void Renderer::set_castShadows(bool value)
{
    static ScriptCallable<void(Renderer*, int32_t)> call("OrvaneEngine.Renderer::set_castShadows(System.Boolean)");
    call(this, value ? 1 : 0);
}

// Bound to a different engine function from get_sharedMaterial, so the two are separate requests
// and not interchangeable. The pointer comes back as the engine gives it, so callers should test
// it before use.
Material* Renderer::get_material()
{
    static ScriptCallable<Material*(Renderer*)> call("OrvaneEngine.Renderer::get_material()");
    return call(this);
}

void Renderer::set_material(Material* value)
{
    static ScriptCallable<void(Renderer*, Material*)> call(
        "OrvaneEngine.Renderer::set_material(OrvaneEngine.Material)");
    call(this, value);
}

Array<Material*>* Renderer::get_materials()
{
    static ScriptCallable<Array<Material*>*(Renderer*)> call("OrvaneEngine.Renderer::get_materials()");
    return call(this);
}

// Takes the whole array in one call; the [] in the signature marks the array parameter. To change
// one material, read the array, replace the element and pass the array back here, rather than
// relying on a write to the array alone to reach the renderer.
void Renderer::set_materials(Array<Material*>* value)
{
    static ScriptCallable<void(Renderer*, Array<Material*>*)> call(
        "OrvaneEngine.Renderer::set_materials(OrvaneEngine.Material[])");
    call(this, value);
}

Material* Renderer::get_sharedMaterial()
{
    static ScriptCallable<Material*(Renderer*)> call("OrvaneEngine.Renderer::get_sharedMaterial()");
    return call(this);
}

void Renderer::set_sharedMaterial(Material* value)
{
    static ScriptCallable<void(Renderer*, Material*)> call(
        "OrvaneEngine.Renderer::set_sharedMaterial(OrvaneEngine.Material)");
    call(this, value);
}

Array<Material*>* Renderer::get_sharedMaterials()
{
    static ScriptCallable<Array<Material*>*(Renderer*)> call("OrvaneEngine.Renderer::get_sharedMaterials()");
    return call(this);
}

// The array form of set_sharedMaterial, again distinct from set_materials: swapping one binding
// for the other would still compile, as their C++ types are the same.
void Renderer::set_sharedMaterials(Array<Material*>* value)
{
    static ScriptCallable<void(Renderer*, Array<Material*>*)> call(
        "OrvaneEngine.Renderer::set_sharedMaterials(OrvaneEngine.Material[])");
    call(this, value);
}

// Read only from script: the engine decides the answer, and it is asked afresh on every call.
bool Renderer::get_isVisible()
{
    static ScriptCallable<int32_t(Renderer*)> call("OrvaneEngine.Renderer::get_isVisible()");
    return call(this) != 0;
}

bool Renderer::get_useLightProbes()
{
    static ScriptCallable<int32_t(Renderer*)> call("OrvaneEngine.Renderer::get_useLightProbes()");
    return call(this) != 0;
}

void Renderer::set_useLightProbes(bool value)
{
    static ScriptCallable<void(Renderer*, int32_t)> call("OrvaneEngine.Renderer::set_useLightProbes(System.Boolean)");
    call(this, value ? 1 : 0);
}

Transform* Renderer::get_lightProbeAnchor()
{
    static ScriptCallable<Transform*(Renderer*)> call("OrvaneEngine.Renderer::get_lightProbeAnchor()");
    return call(this);
}

// The transform is passed on untested, null included.
void Renderer::set_lightProbeAnchor(Transform* value)
{
    static ScriptCallable<void(Renderer*, Transform*)> call(
        "OrvaneEngine.Renderer::set_lightProbeAnchor(OrvaneEngine.Transform)");
    call(this, value);
}

// An id, not a position in the drawing order; compare it for equality, and use the sorting order
// to rank renderers.
int32_t Renderer::get_sortingLayerID()
{
    static ScriptCallable<int32_t(Renderer*)> call("OrvaneEngine.Renderer::get_sortingLayerID()");
    return call(this);
}

int32_t Renderer::get_sortingOrder()
{
    static ScriptCallable<int32_t(Renderer*)> call("OrvaneEngine.Renderer::get_sortingOrder()");
    return call(this);
}

// The order is a signed number, so negative values can be passed, for instance -1 to rank below 0.
void Renderer::set_sortingOrder(int32_t value)
{
    static ScriptCallable<void(Renderer*, int32_t)> call("OrvaneEngine.Renderer::set_sortingOrder(System.Int32)");
    call(this, value);
}

Bounds Renderer::get_bounds()
{
    // Bounds is a value type, so the engine fills this local through its address and the caller
    // gets a copy. Changing that copy does not affect the renderer.
    Bounds value;
    INTERNAL_get_bounds(&value);
    return value;
}

void Renderer::INTERNAL_get_bounds(Bounds* value)
{
    static ScriptCallable<void(Renderer*, Bounds*)> call(
        "OrvaneEngine.Renderer::INTERNAL_get_bounds(OrvaneEngine.Bounds&)");
    call(this, value);
}

// The floats go by value, so no address is needed here, unlike the position in SetPosition.
void LineRenderer::SetWidth(float start, float end) { INTERNAL_CALL_SetWidth(this, start, end); }

void LineRenderer::INTERNAL_CALL_SetWidth(LineRenderer* self, float start, float end)
{
    static ScriptCallable<void(LineRenderer*, float, float)> call(
        "OrvaneEngine.LineRenderer::INTERNAL_CALL_SetWidth(OrvaneEngine.LineRenderer,System.Single,System.Single)");
    call(self, start, end);
}

// The engine reads the position from this method's parameter, which lives until the call returns.
// The index is passed on without a range check on this side.
void LineRenderer::SetPosition(int32_t index, Vector3 position) { INTERNAL_CALL_SetPosition(this, index, &position); }

void LineRenderer::INTERNAL_CALL_SetPosition(LineRenderer* self, int32_t index, Vector3* position)
{
    static ScriptCallable<void(LineRenderer*, int32_t, Vector3*)> call(
        "OrvaneEngine.LineRenderer::INTERNAL_CALL_SetPosition(OrvaneEngine.LineRenderer,System.Int32,"
        "OrvaneEngine.Vector3&)");
    call(self, index, position);
}

// Binds as an instance method, with the object as the callable's first argument only, whereas
// SetWidth and SetPosition go through static functions that name the LineRenderer in their
// signatures.
void LineRenderer::set_useWorldSpace(bool value)
{
    static ScriptCallable<void(LineRenderer*, int32_t)> call(
        "OrvaneEngine.LineRenderer::set_useWorldSpace(System.Boolean)");
    call(this, value ? 1 : 0);
}

}  // namespace OrvaneEngine

// A method has to be listed here to be found through reflection, so a new one needs its own entry.
// Renderer names Component as its base.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Renderer, OrvaneEngine::Component, METHOD(get_enabled), METHOD(set_enabled),
                    METHOD(set_castShadows), METHOD(get_material), METHOD(set_material), METHOD(get_materials),
                    METHOD(set_materials), METHOD(get_sharedMaterial), METHOD(set_sharedMaterial),
                    METHOD(get_sharedMaterials), METHOD(set_sharedMaterials), METHOD(get_isVisible),
                    METHOD(get_useLightProbes), METHOD(set_useLightProbes), METHOD(get_lightProbeAnchor),
                    METHOD(set_lightProbeAnchor), METHOD(get_sortingLayerID), METHOD(get_sortingOrder),
                    METHOD(set_sortingOrder), METHOD(get_bounds), METHOD(INTERNAL_get_bounds));
// With Renderer as the base, only the methods LineRenderer adds are listed; the inherited ones
// stay in the table above.
ORVANE_SCRIPT_CLASS(OrvaneEngine::LineRenderer, OrvaneEngine::Renderer, METHOD(SetWidth), METHOD(SetPosition),
                    METHOD(set_useWorldSpace), METHOD(INTERNAL_CALL_SetWidth), METHOD(INTERNAL_CALL_SetPosition));
