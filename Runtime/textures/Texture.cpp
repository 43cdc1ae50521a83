#include "Runtime/textures/Texture.h"

#include <atomic>

namespace {

// Stands in for the graphics device's texture name allocation.
uint32_t CreateDeviceTextureID()
{
    static std::atomic<uint32_t> s_LastTextureID{0};
    return s_LastTextureID.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_TextureID(CreateDeviceTextureID())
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
