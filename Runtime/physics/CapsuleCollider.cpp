#include "Runtime/physics/CapsuleCollider.h"

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}

ClassID CapsuleCollider::GetClassID() const
{
    return ClassIDs::CapsuleCollider;
}

void DeclareCapsuleColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Collider);
    Object::AddClassRecord(ClassIDs::CapsuleCollider, ClassIDs::Collider, "CapsuleCollider", sizeof(CapsuleCollider),
                           &ProduceObject<CapsuleCollider>, false);
}
