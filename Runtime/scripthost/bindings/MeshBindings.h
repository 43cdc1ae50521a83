#pragma once

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"

// Script objects of meshes resolve to Mesh (the bindings of meshes, mesh
// filters and skinned mesh renderers share this).
template <>
struct ScriptBindingClassID<Mesh> {
    static constexpr ClassID value = ClassIDs::Mesh;
};
