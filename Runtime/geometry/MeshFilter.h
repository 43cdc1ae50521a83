#pragma once

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Component.h"

class Mesh;

// Holds the mesh its game object shows (ClassID 33) and hands it to the game
// object's mesh renderer.
class MeshFilter : public Component {
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    InstanceID GetMeshReference() const { return m_Mesh.GetInstanceID(); }
    // Sets the mesh (0 for none) and passes it to the game object's mesh renderer.
    void SetMeshReference(InstanceID mesh);
    // A clone's direct copy: nothing, as a write read back copies nothing (the
    // class transfers no field of its own and Component's only one, the game
    // object, is a hierarchy link, left out when cloning).
    void CopyClonedFieldsFrom(const MeshFilter& /*source*/) {}

private:
    PPtr<Mesh> m_Mesh;
};

// Register callback: ("MeshFilter", 33, base Component).
void DeclareMeshFilterClass();
