#include "Runtime/physics/CapsuleCollider.h"

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID CapsuleCollider::GetClassID() const
{
    return ClassIDs::CapsuleCollider;
}

void CapsuleCollider::BuildShape(Rigidbody*) { ReleaseShape(); }

bool CapsuleCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseShared(collider, body, result);
}

void CapsuleCollider::OnTransformChanged(int32_t mask) { OnTransformChangedBase(mask); }

void DeclareCapsuleColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::CapsuleCollider, ClassIDs::Collider, "CapsuleCollider", sizeof(CapsuleCollider),
                           &ProduceObject<CapsuleCollider>, false);
}
