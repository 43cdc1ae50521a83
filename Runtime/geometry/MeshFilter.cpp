/*
 * Keeps a mesh reference and, whenever it is set, forwards it to the mesh renderer on the same
 * game object.
 */
#include "Runtime/geometry/MeshFilter.h"

#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"

MeshFilter::MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID MeshFilter::GetClassID() const
{
    return ClassIDs::MeshFilter;
}

void MeshFilter::SetMeshReference(InstanceID mesh)
{
    m_Mesh.SetInstanceID(mesh);
    GameObject* gameObject = GetGameObjectPtr();
    // A filter without a game object still keeps the mesh; there is just no renderer to pass it
    // to.
    if (gameObject == nullptr)
        return;
    if (auto* renderer = dynamic_cast<MeshRenderer*>(gameObject->QueryComponentDerived(ClassIDs::MeshRenderer)))
        renderer->SetSharedMeshReference(mesh);
}

void DeclareMeshFilterClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::MeshFilter, ClassIDs::Component, "MeshFilter", sizeof(MeshFilter),
                           &ProduceObject<MeshFilter>, false);
}
