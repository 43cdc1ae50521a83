// The script-callable functions behind the script-side SkinnedMeshRenderer:
// its bones and its mesh.
#include <vector>

#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/bindings/MeshBindings.h"

// Tells the typed wrapper lookups which class id belongs to this C++ type, so the functions below
// name only the type.
template <>
struct ScriptBindingClassID<SkinnedMeshRenderer> {
    static constexpr ClassID value = ClassIDs::SkinnedMeshRenderer;
};

namespace {

SkinnedMeshRenderer& SelfSkinnedMeshRenderer(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<SkinnedMeshRenderer>(self);
}

// One instance id per element (0 for a null one); a null array: no bones.
void SkinnedMeshRenderer_set_bones(ScriptObject* self, ScriptArray* bones)
{
    // Self is resolved before the array is read, so a bad self ends the call first.
    SkinnedMeshRenderer& renderer = SelfSkinnedMeshRenderer(self);
    // Comes out as 0 for a null array, so the loop never touches it.
    const int count = ScriptApi::ArrayLength(bones);
    std::vector<InstanceID> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto* element = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(bones, i));
        const Transform* bone = ScriptWrapperToObject<Transform>(element);
        // A null bone keeps its slot so that later bones keep their index: {A, null, C} gives {id
        // of A, 0, id of C}, not two ids.
        ids[static_cast<size_t>(i)] = bone != nullptr ? bone->GetInstanceID() : 0;
    }
    // The ids sit in a local vector, so this pointer is good only during the call.
    renderer.SetBones(ids.data(), static_cast<uint32_t>(count));
}

ScriptObject* SkinnedMeshRenderer_get_sharedMesh(ScriptObject* self)
{
    return ObjectToScriptWrapper(SelfSkinnedMeshRenderer(self).SharedMesh());
}

void SkinnedMeshRenderer_set_sharedMesh(ScriptObject* self, ScriptObject* mesh)
{
    // The mesh goes through the unchecked lookup, so a null one reaches SetMesh as a null pointer
    // instead of raising.
    SelfSkinnedMeshRenderer(self).SetMesh(ScriptWrapperToObject<Mesh>(mesh));
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SkinnedMeshRenderer::set_bones", &SkinnedMeshRenderer_set_bones);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SkinnedMeshRenderer::get_sharedMesh", &SkinnedMeshRenderer_get_sharedMesh);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.SkinnedMeshRenderer::set_sharedMesh", &SkinnedMeshRenderer_set_sharedMesh);
