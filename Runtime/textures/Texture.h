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

    // What shader properties read of a texture; each kind of texture answers
    // for itself. Dimension: 2 2D, 3 3D, 4 cube map.
    virtual int GetDimension() const { return 2; }
    virtual int GetWidth() const { return 0; }
    virtual int GetHeight() const { return 0; }
    // 1 / width and 1 / height (1 for an empty side); a negative texel height
    // marks a render texture stored upside down.
    virtual float GetTexelSizeX() const;
    virtual float GetTexelSizeY() const;
    // The part of the texture's data its coordinates cover (1, 1 unless the
    // data is padded).
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    void SetUVScale(float x, float y)
    {
        m_UVScale[0] = x;
        m_UVScale[1] = y;
    }

private:
    TextureID m_TextureID;
    float m_UVScale[2] = {1.0f, 1.0f};
};

// Register callback: ("Texture", 27, base NamedObject, abstract).
void DeclareTextureClass();
