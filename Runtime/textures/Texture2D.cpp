#include "Runtime/textures/Texture2D.h"

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

ClassID Texture2D::GetClassID() const
{
    return ClassIDs::Texture2D;
}

void DeclareTexture2DClass()
{
    Object::DeclareBaseClass(ClassIDs::Texture);
    Object::AddClassRecord(ClassIDs::Texture2D, ClassIDs::Texture, "Texture2D", sizeof(Texture2D),
                           &ProduceObject<Texture2D>, false);
}
