#include "Runtime/physics/Collider.h"

Collider::Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ClassID Collider::GetClassID() const
{
    return ClassIDs::Collider;
}

void DeclareColliderClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::Collider, ClassIDs::Component, "Collider", sizeof(Collider), &ProduceNothing,
                           true);
}
