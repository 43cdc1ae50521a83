#pragma once

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/devices/TextureID.h"

// Base of the texture assets (ClassID 27, abstract, base NamedObject). Every
// texture gets its device texture identifier when it is constructed; the
// identifier keys device-side caches (the cursor cache among them) and is
// never reused within the process.
class Texture : public NamedObject {
public:
    static constexpr const char* kTypeName = "Texture";

    Texture(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    // The device texture identifier (never 0).
    TextureID GetTextureID() const { return m_TextureID; }

private:
    TextureID m_TextureID;
};

// Register callback: ("Texture", 27, base NamedObject, abstract).
void DeclareTextureClass();
