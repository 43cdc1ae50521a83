#include "Runtime/physics/SphereCollider.h"

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID SphereCollider::GetClassID() const
{
    return ClassIDs::SphereCollider;
}

void DeclareSphereColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::SphereCollider, ClassIDs::Collider, "SphereCollider", sizeof(SphereCollider),
                           &ProduceObject<SphereCollider>, false);
}
