#include "Runtime/shading/TextureEnvironment.h"

#include <cmath>
#include <cstring>

#include "Runtime/shading/PropertySheet.h"
#include "Runtime/textures/Texture.h"

namespace Tintscript {

namespace {

constexpr float kTilingEpsilon = 1e-6f;

bool Near(float a, float b) { return std::fabs(a - b) <= kTilingEpsilon; }

}  // namespace

const char* TextureDimensionName(int dimension)
{
    static constexpr const char* kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : "unknown";
}

TextureEnvironment::TextureEnvironment(const TextureEnvironment& other)
{
    *this = other;
}

TextureEnvironment& TextureEnvironment::operator=(const TextureEnvironment& other)
{
    if (this == &other)
        return *this;
    texture = other.texture;
    textureID = other.textureID;
    dimension = other.dimension;
    textureDimension = other.textureDimension;
    std::memcpy(uvScale, other.uvScale, sizeof(uvScale));
    mipBias = other.mipBias;
    std::memcpy(scale, other.scale, sizeof(scale));
    std::memcpy(offset, other.offset, sizeof(offset));
    std::memcpy(matrix, other.matrix, sizeof(matrix));
    identityMatrix = other.identityMatrix;
    matrixMode = other.matrixMode;
    texGenMode = other.texGenMode;
    defaultTextureName = other.defaultTextureName;
    owner = nullptr;
    scaleOffsetTarget = nullptr;
    sheetRecord = nullptr;
    JoinOwnerTexture(other.ownerTexture);
    return *this;
}

TextureEnvironment::~TextureEnvironment() { LeaveOwnerTexture(); }

void TextureEnvironment::LeaveOwnerTexture()
{
    if (ownerTexture != nullptr)
        ownerTexture->RemoveUser(this, ownerIndex);
}

void TextureEnvironment::JoinOwnerTexture(Texture* newOwner)
{
    if (newOwner == ownerTexture)
        return;
    LeaveOwnerTexture();
    if (newOwner != nullptr)
        newOwner->AddUser(this);
}

bool TextureEnvironment::SetTexture(Texture* newTexture, Vector4f* st)
{
    scaleOffsetTarget = st;
    texture = newTexture;
    textureID = newTexture != nullptr ? newTexture->GetTextureID() : 0;
    textureDimension = newTexture != nullptr ? newTexture->GetDimension() : kTexDimNone;
    uvScale[0] = newTexture != nullptr ? newTexture->GetUVScaleX() : 1.0f;
    uvScale[1] = newTexture != nullptr ? newTexture->GetUVScaleY() : 1.0f;
    mipBias = newTexture != nullptr ? newTexture->GetMipMapBias() : 0.0f;
    if (newTexture != nullptr)
        JoinOwnerTexture(newTexture);
    if (st != nullptr) {
        st->x = uvScale[0] * scale[0];
        st->y = uvScale[1] * scale[1];
    }
    return newTexture == nullptr || dimension == kTexDimAny || dimension == textureDimension;
}

void TextureEnvironment::SetMipBias(float bias)
{
    mipBias = bias;
    if (sheetRecord != nullptr)
        sheetRecord->mipBias = bias;
}

void TextureEnvironment::SetUVScale(float x, float y)
{
    uvScale[0] = x;
    uvScale[1] = y;
    if (sheetRecord != nullptr) {
        sheetRecord->scaleX = x;
        sheetRecord->scaleY = y;
    }
    if (scaleOffsetTarget != nullptr)
        *scaleOffsetTarget = ScaleOffsetVector();
}

void TextureEnvironment::SetScale(float x, float y)
{
    if (Near(x, 1.0f) && Near(y, 1.0f)) {
        scale[0] = scale[1] = 1.0f;
        return;
    }
    scale[0] = x;
    scale[1] = y;
    identityMatrix = false;
}

void TextureEnvironment::SetOffset(float x, float y)
{
    if (Near(x, 0.0f) && Near(y, 0.0f)) {
        offset[0] = offset[1] = 0.0f;
        return;
    }
    offset[0] = x;
    offset[1] = y;
    identityMatrix = false;
}

void TextureEnvironment::SetScaleOffsetComponent(int component, float value)
{
    if (component == 0 || component == 1) {
        float next[2] = {scale[0], scale[1]};
        next[component] = value;
        SetScale(next[0], next[1]);
    } else if (component == 2 || component == 3) {
        float next[2] = {offset[0], offset[1]};
        next[component - 2] = value;
        SetOffset(next[0], next[1]);
    }
}

void TextureEnvironment::SetMatrix(const float values[16])
{
    std::memcpy(matrix, values, sizeof(matrix));
}

Vector4f TextureEnvironment::ScaleOffsetVector() const
{
    return Vector4f(scale[0] * uvScale[0], scale[1] * uvScale[1], offset[0], offset[1]);
}

}  // namespace Tintscript
