#pragma once

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Component.h"

class Mesh;

// Holds the mesh its game object shows (ClassID 33, field "m_Mesh") and hands
// it to the game object's mesh renderer and mesh particle emitter whenever it
// is set, at awake and when a component joins the game object
// ("OnDidAddComponent").
class MeshFilter : public Component {
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Component awake, then the mesh goes to the renderer.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    InstanceID GetMeshReference() const { return m_Mesh.GetInstanceID(); }
    // Sets the mesh (0 for none) and passes it to the game object's mesh
    // renderer and mesh particle emitter, whether or not they already had it.
    void SetMeshReference(InstanceID mesh);
    void SetMesh(Mesh* mesh);
    // The mesh "m_Mesh" refers to, loaded when needed; null for none.
    Mesh* GetSharedMesh() const;
    // Gives the renderer and the mesh emitter the filter's mesh when they
    // hold another one.
    void AssignMeshToUsers();
    // The filter's own instance of its mesh, made on first request (see
    // GetInstantiatedMesh below); it becomes the filter's mesh.
    Mesh* GetInstantiatedMesh();
    // A clone's direct copy: the mesh reference (Component's game object is
    // a hierarchy link, left out when cloning).
    void CopyClonedFieldsFrom(const MeshFilter& source) { m_Mesh = source.m_Mesh; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    PPtr<Mesh> m_Mesh;
};

// The owner's instance of `mesh`: the mesh itself when it already is one;
// else, for a mesh with vertex data, an awoken copy named "<name> Instance";
// else (no mesh, or one whose data was freed) that mesh or a new empty one,
// named after the owner's game object. The result remembers its owner.
Mesh* GetInstantiatedMesh(Mesh* mesh, Object& owner);

// Register callback: ("MeshFilter", 33, base Component).
void DeclareMeshFilterClass();
// Init callback: the "OnDidAddComponent" handler.
void InitializeMeshFilterClass();
