#include "Runtime/physics/MeshCollider.h"

#include "Runtime/geometry/MeshFilter.h"
#include "Runtime/scene/GameObject.h"

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID MeshCollider::GetClassID() const
{
    return ClassIDs::MeshCollider;
}

void MeshCollider::BuildShape(Rigidbody*) { ReleaseShape(); }

bool MeshCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseShared(collider, body, result);
}

void MeshCollider::OnTransformChanged(int32_t mask) { OnTransformChangedBase(mask); }

void MeshCollider::Reset()
{
    Collider::Reset();
    if (m_Mesh.GetInstanceID() != 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (auto* filter = dynamic_cast<MeshFilter*>(gameObject->QueryComponentDerived(ClassIDs::MeshFilter)))
        m_Mesh.SetInstanceID(filter->GetMeshReference());
}

void DeclareMeshColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::MeshCollider, ClassIDs::Collider, "MeshCollider", sizeof(MeshCollider),
                           &ProduceObject<MeshCollider>, false);
}
