#pragma once

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/Renderer.h"

class Mesh;

// Draws the mesh of its game object's mesh filter (ClassID 23); the filter
// hands the mesh over whenever it changes.
class MeshRenderer : public Renderer {
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    InstanceID GetSharedMeshReference() const { return m_Mesh.GetInstanceID(); }
    void SetSharedMeshReference(InstanceID mesh) { m_Mesh.SetInstanceID(mesh); }

private:
    PPtr<Mesh> m_Mesh;
};

// Register callback: ("MeshRenderer", 23, base Renderer).
void DeclareMeshRendererClass();
