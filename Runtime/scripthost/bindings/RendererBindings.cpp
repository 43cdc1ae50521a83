// The script-callable functions behind the script-side Renderer and
// LineRenderer, as far as the game's scripts use them today: a renderer's
// switches and its per-renderer material copies, a line's widths, points and
// space flag.
#include <string>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/geometry/legacyparticles/RendererBounds.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/bindings/MaterialBindings.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"

// An explicit specialization must be declared before the first use that would instantiate the
// primary template, so both stay above SelfRenderer and SelfLine.
template <>
struct ScriptBindingClassID<Renderer> {
    static constexpr ClassID value = ClassIDs::Renderer;
};
template <>
struct ScriptBindingClassID<LineRenderer> {
    static constexpr ClassID value = ClassIDs::LineRenderer;
};

namespace {

// The result is dereferenced at once, so the functions below rely on the checked conversion to
// deal with a wrapper that has no object behind it before it returns.
Renderer& SelfRenderer(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Renderer>(self); }
LineRenderer& SelfLine(ScriptObject* self) { return *ScriptWrapperToObjectChecked<LineRenderer>(self); }

// ---- Renderer ----

void Renderer_set_enabled(ScriptObject* self, int32_t value) { SelfRenderer(self).SetEnabled(value != 0); }
int32_t Renderer_get_enabled(ScriptObject* self) { return SelfRenderer(self).GetEnabled() ? 1 : 0; }
// The renderer's own world bounds while it shows (enabled, on an object
// active in the hierarchy); otherwise what its game object shows.
void Renderer_INTERNAL_get_bounds(ScriptObject* self, AABB* value)
{
    Renderer& renderer = SelfRenderer(self);
    GameObject& gameObject = renderer.GetGameObject();
    // Both tests are needed: an enabled renderer under an inactive parent is not showing, and
    // neither is a disabled one on an active object. Either case falls through to the game
    // object's bounds.
    if (renderer.GetEnabled() && gameObject.IsActiveInHierarchy()) {
        renderer.GetWorldAABB(*value);
        return;
    }
    *value = GetRendererWorldBoundsValue(gameObject);
}
void Renderer_set_castShadows(ScriptObject* self, int32_t value) { SelfRenderer(self).SetCastShadows(value != 0); }

// Reading this property can change the renderer: slot 0 comes back as the renderer's own copy,
// which a script may alter without touching the shared material. Renderer_get_sharedMaterial is
// the read that makes no copy.
ScriptObject* Renderer_get_material(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfRenderer(self).InstantiateMaterialAt(0));
}

// Slot 0 takes the material (the list grows to one slot when empty); the
// argument is stored as it is, unresolved.
void Renderer_set_material(ScriptObject* self, ScriptObject* material)
{
    Renderer& renderer = SelfRenderer(self);
    // Slot 0 must exist before it is written. A list that already has slots keeps its length, so
    // with three materials only the first is replaced and the other two stay.
    if (renderer.GetMaterialCount() == 0)
        renderer.SetMaterialCount(1);
    renderer.SetMaterialAt(0, PPtr<Material>(ScriptApi::WrapperInstanceID(material)));
}

ScriptObject* Renderer_get_sharedMaterial(ScriptObject* self)
{
    Renderer& renderer = SelfRenderer(self);
    // With no slots there is no index 0 to read, so scripts get null for an empty list.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return ObjectToScriptWrapper(renderer.GetMaterial(0).Resolve());
}

// A new array of the material wrapper class with one element per slot, each
// from `element`; null when scripts have no material class.
template <class Element>
ScriptArray* MaterialArray(Renderer& renderer, Element element)
{
    // The count is read once and fixes both the array length and the loop, so `element` must not
    // change the number of slots while it runs.
    const int count = renderer.GetMaterialCount();
    ScriptClass* materialClass = ScriptingManagerInstance().WrapperClassForClassID(ClassIDs::Material);
    // The elements are object references, hence the pointer size. A renderer without materials
    // gives an array of length 0, not null.
    ScriptArray* array = ScriptApi::NewArray(materialClass, sizeof(ScriptObject*), count);
    if (array == nullptr)
        return nullptr;
    for (int i = 0; i < count; ++i)
        ScriptApi::SetArrayElementObject(array, i, ObjectToScriptWrapper(element(i)));
    return array;
}

ScriptArray* Renderer_get_sharedMaterials(ScriptObject* self)
{
    Renderer& renderer = SelfRenderer(self);
    // Resolving the stored handles makes no copies, so the array holds the shared materials. The
    // lambda captures by reference, which is fine because MaterialArray calls it only before
    // returning.
    return MaterialArray(renderer, [&](int i) { return renderer.GetMaterial(i).Resolve(); });
}

// One slot per element, each the element's material when it resolves, else
// none; a null array leaves no slots.
void StoreMaterials(Renderer& renderer, ScriptArray* materials)
{
    const int count = materials == nullptr ? 0 : static_cast<int>(ScriptApi::ArrayLength(materials));
    // The list is resized first so that each index written below exists. Giving a two-element
    // array to a renderer with three slots leaves a count of 2, and slots 0 and 1 are then
    // overwritten.
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i) {
        auto* element = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(materials, i));
        // The element goes from wrapper to instance ID to object and back to a handle. An ID that
        // resolves to nothing is therefore stored as an empty handle, whereas
        // Renderer_set_material keeps the ID it was given.
        Material* value = PPtr<Material>(ScriptApi::WrapperInstanceID(element)).Resolve();
        renderer.SetMaterialAt(i, PPtr<Material>(value));
    }
}

// A null array is accepted here and empties the material list, unlike in Renderer_set_materials,
// which raises an exception for it.
void Renderer_set_sharedMaterials(ScriptObject* self, ScriptArray* materials)
{
    StoreMaterials(SelfRenderer(self), materials);
}

int32_t Renderer_get_isVisible(ScriptObject* self) { return SelfRenderer(self).IsVisible() ? 1 : 0; }
int32_t Renderer_get_useLightProbes(ScriptObject* self) { return SelfRenderer(self).GetUseLightProbes() ? 1 : 0; }
void Renderer_set_useLightProbes(ScriptObject* self, int32_t value) { SelfRenderer(self).SetUseLightProbes(value != 0); }

ScriptObject* Renderer_get_lightProbeAnchor(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfRenderer(self).GetLightProbeAnchor().Resolve());
}

// Only the anchor's instance ID is stored; the object is looked up each time
// Renderer_get_lightProbeAnchor reads it.
void Renderer_set_lightProbeAnchor(ScriptObject* self, ScriptObject* anchor)
{
    SelfRenderer(self).SetLightProbeAnchor(PPtr<Transform>(ScriptApi::WrapperInstanceID(anchor)));
}

int32_t Renderer_get_sortingLayerID(ScriptObject* self)
{
    return static_cast<int32_t>(SelfRenderer(self).GetSortingLayerID());
}
int32_t Renderer_get_sortingOrder(ScriptObject* self) { return SelfRenderer(self).GetSortingOrder(); }
void Renderer_set_sortingOrder(ScriptObject* self, int32_t value)
{
    // The order is narrowed to 16 bits before it is passed on. Values from -32768 to 32767 arrive
    // unchanged; others wrap, so 40000 becomes -25536.
    SelfRenderer(self).SetSortingOrder(static_cast<int16_t>(value));
}

// Every slot becomes the renderer's own copy of its material.
ScriptArray* Renderer_get_materials(ScriptObject* self)
{
    Renderer& renderer = SelfRenderer(self);
    // The copies are made slot by slot as the array is filled, so reading this property has the
    // same side effect as Renderer_get_material, but on the whole list.
    return MaterialArray(renderer, [&](int i) { return renderer.InstantiateMaterialAt(i); });
}

void Renderer_set_materials(ScriptObject* self, ScriptArray* materials)
{
    Renderer& renderer = SelfRenderer(self);
    // The null test has to come before StoreMaterials, which takes null as an empty array and
    // would drop the renderer's slots. The renderer is converted first, so a bad self is dealt
    // with ahead of a null array.
    if (materials == nullptr)
        ScriptApi::RaiseNullReferenceException("material array is null");
    StoreMaterials(renderer, materials);
}

// ---- LineRenderer ----

void LineRenderer_INTERNAL_CALL_SetWidth(ScriptObject* self, float start, float end)
{
    SelfLine(self).SetWidth(start, end);
}

// The index is forwarded as given; any range handling belongs to LineRenderer::SetPosition.
void LineRenderer_INTERNAL_CALL_SetPosition(ScriptObject* self, int32_t index, const Vector3f* position)
{
    SelfLine(self).SetPosition(index, *position);
}

void LineRenderer_set_useWorldSpace(ScriptObject* self, int32_t value) { SelfLine(self).SetUseWorldSpace(value != 0); }

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_enabled", &Renderer_get_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::INTERNAL_get_bounds", &Renderer_INTERNAL_get_bounds);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_enabled", &Renderer_set_enabled);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_castShadows", &Renderer_set_castShadows);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_material", &Renderer_get_material);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_material", &Renderer_set_material);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_materials", &Renderer_get_materials);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_materials", &Renderer_set_materials);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_sharedMaterial", &Renderer_get_sharedMaterial);
// Shares its function with set_material, since storing a material makes no copy under either name.
// The two properties differ only in their getters.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_sharedMaterial", &Renderer_set_material);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_sharedMaterials", &Renderer_get_sharedMaterials);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_sharedMaterials", &Renderer_set_sharedMaterials);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_isVisible", &Renderer_get_isVisible);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_useLightProbes", &Renderer_get_useLightProbes);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_useLightProbes", &Renderer_set_useLightProbes);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_lightProbeAnchor", &Renderer_get_lightProbeAnchor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_lightProbeAnchor", &Renderer_set_lightProbeAnchor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_sortingLayerID", &Renderer_get_sortingLayerID);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::get_sortingOrder", &Renderer_get_sortingOrder);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Renderer::set_sortingOrder", &Renderer_set_sortingOrder);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LineRenderer::INTERNAL_CALL_SetWidth", &LineRenderer_INTERNAL_CALL_SetWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LineRenderer::INTERNAL_CALL_SetPosition",
                       &LineRenderer_INTERNAL_CALL_SetPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LineRenderer::set_useWorldSpace", &LineRenderer_set_useWorldSpace);
