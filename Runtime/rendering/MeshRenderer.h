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
    // A clone's direct copy: the renderer fields, as a write read back copies
    // them (this class transfers none of its own, and Component's only one,
    // the game object, is a hierarchy link, left out when cloning).
    void CopyClonedFieldsFrom(const MeshRenderer& source) { CopyRendererFieldsFrom(source); }

private:
    PPtr<Mesh> m_Mesh;
};

// Register callback: ("MeshRenderer", 23, base Renderer).
void DeclareMeshRendererClass();
