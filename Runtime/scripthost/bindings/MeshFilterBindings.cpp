// The script-callable functions behind the script-side MeshFilter: its own
// copy of the mesh and the shared mesh.
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/bindings/MeshBindings.h"

// Gives scripts two views of a mesh filter: its own instantiated mesh and the shared mesh it
// refers to. Both resolve the filter with SelfMeshFilter and wrap or unwrap meshes at the
// boundary; the shared pair works on the stored instance id.
template <>
struct ScriptBindingClassID<MeshFilter> {
    static constexpr ClassID value = ClassIDs::MeshFilter;
};

namespace {

MeshFilter& SelfMeshFilter(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<MeshFilter>(self);
}

ScriptObject* MeshFilter_get_mesh(ScriptObject* self)
{
    // GetInstantiatedMesh supplies the filter's own copy, so script edits here are kept apart from
    // the shared mesh.
    return ObjectToScriptWrapper(SelfMeshFilter(self).GetInstantiatedMesh());
}

void MeshFilter_set_mesh(ScriptObject* self, ScriptObject* mesh)
{
    SelfMeshFilter(self).SetMesh(ScriptWrapperToObject<Mesh>(mesh));
}

ScriptObject* MeshFilter_get_sharedMesh(ScriptObject* self)
{
    // The filter holds only a reference, so it is resolved on each read.
    return ObjectToScriptWrapper(PPtr<Mesh>(SelfMeshFilter(self).GetMeshReference()).Resolve());
}

// The reference is stored as it is, without loading the mesh.
void MeshFilter_set_sharedMesh(ScriptObject* self, ScriptObject* mesh)
{
    MeshFilter& filter = SelfMeshFilter(self);
    const Mesh* value = ScriptWrapperToObject<Mesh>(mesh);
    // Assigning null stores id 0, which clears the reference.
    filter.SetMeshReference(value != nullptr ? value->GetInstanceID() : 0);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.MeshFilter::get_mesh", &MeshFilter_get_mesh);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.MeshFilter::set_mesh", &MeshFilter_set_mesh);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.MeshFilter::get_sharedMesh", &MeshFilter_get_sharedMesh);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.MeshFilter::set_sharedMesh", &MeshFilter_set_sharedMesh);
