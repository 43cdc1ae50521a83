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
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/bindings/MaterialBindings.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"

template <>
struct ScriptBindingClassID<Renderer> {
    static constexpr ClassID value = ClassIDs::Renderer;
};
template <>
struct ScriptBindingClassID<LineRenderer> {
    static constexpr ClassID value = ClassIDs::LineRenderer;
};

namespace {

Renderer& SelfRenderer(ScriptObject* self) { return *ScriptWrapperToObjectChecked<Renderer>(self); }
LineRenderer& SelfLine(ScriptObject* self) { return *ScriptWrapperToObjectChecked<LineRenderer>(self); }

// ---- Renderer ----

void Renderer_set_enabled(ScriptObject* self, int32_t value) { SelfRenderer(self).SetEnabled(value != 0); }
int32_t Renderer_get_enabled(ScriptObject* self) { return SelfRenderer(self).GetEnabled() ? 1 : 0; }
void Renderer_INTERNAL_get_bounds(ScriptObject* self, AABB* value)
{
    *value = GetRendererWorldBoundsValue(SelfRenderer(self).GetGameObject());
}
void Renderer_set_castShadows(ScriptObject* self, int32_t value) { SelfRenderer(self).SetCastShadows(value != 0); }

ScriptObject* Renderer_get_material(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfRenderer(self).InstantiateMaterialAt(0));
}

void Renderer_set_material(ScriptObject* self, ScriptObject* material)
{
    Material* value = ScriptWrapperToObject<Material>(material);
    Renderer& renderer = SelfRenderer(self);
    if (renderer.GetMaterialCount() == 0)
        renderer.SetMaterialCount(1);
    renderer.SetMaterialAt(0, PPtr<Material>(value));
}

ScriptArray* Renderer_get_materials(ScriptObject* self)
{
    Renderer& renderer = SelfRenderer(self);
    const int count = renderer.GetMaterialCount();
    ScriptClass* materialClass = ScriptingManagerInstance().WrapperClassForClassID(ClassIDs::Material);
    ScriptArray* array = ScriptApi::NewArray(materialClass, sizeof(ScriptObject*), count);
    if (array == nullptr)
        return nullptr;  // no wrapper class for materials in the script library
    for (int i = 0; i < count; ++i)
        ScriptApi::SetArrayElementObject(array, i, ObjectToScriptWrapper(renderer.InstantiateMaterialAt(i)));
    return array;
}

void Renderer_set_materials(ScriptObject* self, ScriptArray* materials)
{
    Renderer& renderer = SelfRenderer(self);
    const int count = materials == nullptr ? 0 : static_cast<int>(ScriptApi::ArrayLength(materials));
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        Material* value = ScriptWrapperToObject<Material>(static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(materials, i)));
        renderer.SetMaterialAt(i, PPtr<Material>(value));
    }
}

// ---- LineRenderer ----

void LineRenderer_INTERNAL_CALL_SetWidth(ScriptObject* self, float start, float end)
{
    SelfLine(self).SetWidth(start, end);
}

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
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LineRenderer::INTERNAL_CALL_SetWidth", &LineRenderer_INTERNAL_CALL_SetWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LineRenderer::INTERNAL_CALL_SetPosition",
                       &LineRenderer_INTERNAL_CALL_SetPosition);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.LineRenderer::set_useWorldSpace", &LineRenderer_set_useWorldSpace);
