#include "Runtime/textures/Texture.h"

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_TextureID(CreateTextureID())
{
}

ClassID Texture::GetClassID() const
{
    return ClassIDs::Texture;
}

void DeclareTextureClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::Texture, ClassIDs::NamedObject, "Texture", sizeof(Texture), &ProduceNothing, true);
}
