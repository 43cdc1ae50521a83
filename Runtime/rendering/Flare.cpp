#include "Runtime/rendering/Flare.h"

Flare::Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ClassID Flare::GetClassID() const { return ClassIDs::Flare; }

void DeclareFlareClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Flare, ClassIDs::NamedObject, "Flare", sizeof(Flare), &ProduceObject<Flare>,
                           false);
}
