// The script-callable function behind the script-side Skybox: its material.
#include "Runtime/rendering/Skybox.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"

template <>
struct ScriptBindingClassID<Skybox> {
    static constexpr ClassID value = ClassIDs::Skybox;
};

namespace {

// A null or destroyed material clears the skybox's own material.
void Skybox_set_material(ScriptObject* self, ScriptObject* material)
{
    ScriptWrapperToObjectChecked<Skybox>(self)->SetMaterial(ScriptWrapperToObject<Material>(material));
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Skybox::set_material", &Skybox_set_material);
