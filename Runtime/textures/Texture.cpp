#include "Runtime/textures/Texture.h"

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_TextureID(CreateTextureID())
{
}

float Texture::GetTexelSizeX() const
{
    const int width = GetWidth();
    return width > 0 ? 1.0f / static_cast<float>(width) : 1.0f;
}

float Texture::GetTexelSizeY() const
{
    const int height = GetHeight();
    return height > 0 ? 1.0f / static_cast<float>(height) : 1.0f;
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
