#include "Runtime/physics/SphereCollider.h"

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID SphereCollider::GetClassID() const
{
    return ClassIDs::SphereCollider;
}

void SphereCollider::BuildShape(Rigidbody*) { ReleaseShape(); }

bool SphereCollider::ComputeLocalPose(const Transform& collider, const Transform& body, Matrix4x4f& result) const
{
    return ComputeLocalPoseShared(collider, body, result);
}

void SphereCollider::OnTransformChanged(int32_t mask) { OnTransformChangedBase(mask); }

void DeclareSphereColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::SphereCollider, ClassIDs::Collider, "SphereCollider", sizeof(SphereCollider),
                           &ProduceObject<SphereCollider>, false);
}
