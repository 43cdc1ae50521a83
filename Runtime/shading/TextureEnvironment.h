#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/TextureID.h"

class Texture;
struct TexEnvData;

namespace Tintscript {

class PropertySheet;
struct TextureProperty;
struct ParserTextureProperty;

// Texture dimensions of texture properties and textures.
enum TextureDimension : int32_t {
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
};

// "NONE", "1D", "2D", "3D", "cubemap", "any"; "unknown" outside 0..5.
const char* TextureDimensionName(int dimension);

// What the device binds for a texture property: the devices' TexEnvData.
using TextureBinding = ::TexEnvData;

// The runtime value of one texture property: the bound texture with its
// dimension and how texture coordinates are transformed for it (tiling scale
// and offset as a matrix, a matrix property, coordinate generation, the
// texture's own coordinate scale and mip bias). While it shows a texture
// object it sits in that texture's user list, which pushes mip bias and
// coordinate scale changes into it. Main thread.
class TextureEnvironment {
public:
    // A property taking any dimension, nothing bound yet.
    TextureEnvironment() = default;
    // Bound and declared dimension both `dimension`, nothing else set.
    explicit TextureEnvironment(int32_t dimensionCode);
    // From a declaration: its dimension and coordinate generation, the
    // property its default texture text names and its matrix property (an
    // empty matrix name: none, and the matrix is known to be the identity).
    explicit TextureEnvironment(const ParserTextureProperty& declaration);
    // Copies the settings and joins the user list of other's owner texture;
    // the owning sheet and the scale-offset target start empty.
    TextureEnvironment(const TextureEnvironment& other);
    TextureEnvironment& operator=(const TextureEnvironment& other);
    // Leaves the owner texture's user list.
    ~TextureEnvironment();

    // Binds a texture: the handle, else the one the default-texture property
    // resolves to (a global texture, or the device's built-in one). The UV
    // scale and mip bias come from the texture object when one is given; it
    // becomes the owner texture, and a dimension the declaration does not take
    // logs "Error assigning <texture> texture to <declared> texture property:
    // Dimensions must match" (the texture stays bound). Without an object the
    // owner texture stays. False on such a mismatch.
    bool SetTexture(TextureID handle, int32_t dimensionCode, Texture* object, Vector4f* scaleOffset);
    // Binds a handle without a texture object (text and GUI drawing): leaves
    // the owner texture and the scale-offset target.
    void SetTextureDirect(TextureID handle, float uvScaleX, float uvScaleY);
    // Stores the bias, also in the sheet record, and marks the owning sheet's
    // owner changed.
    void SetMipBias(float bias);
    // Stores the coordinate scale, also in the sheet record, rewrites the
    // scale-offset target as (scale × UV scale, offset) and marks the owning
    // sheet's owner changed.
    void SetUVScale(float x, float y);
    // Within 1e-6 of (1, 1) stores exactly (1, 1) and leaves the identity
    // flag; otherwise clears it. Matrix elements 0 and 5 follow.
    void SetScale(float x, float y);
    // Within 1e-6 of (0, 0) stores exactly (0, 0) and leaves the identity
    // flag; otherwise clears it. Matrix elements 12 and 13 follow.
    void SetOffset(float x, float y);
    // 0, 1 scale x, y; 2, 3 offset x, y (others ignored): set exactly, the
    // identity flag cleared, matrix elements 0, 5, 12, 13 rewritten.
    void SetScaleOffsetComponent(int index, float value);
    // The whole matrix, replacing any matrix property.
    void SetMatrix(const float values[16]);
    void SetTexGenMode(int32_t mode) { texGenMode = mode; }

    // Fills the record the device binds under nameProperty. Nothing bound
    // takes the default texture of the declared dimension (kept). The matrix
    // is the first of matrixOverrideProperty, else of the matrix property
    // (looked up with sheet), else the own one; a UV scale other than (1, 1)
    // scales the rows that make x and y.
    void PrepareBinding(int32_t nameProperty, int32_t matrixOverrideProperty, const PropertySheet* sheet,
                        TextureBinding& binding);

    // "_ST" as it follows from the settings: (UV scale × scale, offset).
    Vector4f ScaleOffsetVector() const;

    int32_t dimension = kTexDimNone;  // of what is bound now
    int32_t declaredDimension = kTexDimAny;
    TextureID assignedTexture = kNoTextureID;  // the last explicit assignment
    TextureID texture = kNoTextureID;          // what binding uses
    // The texture whose user list holds this environment, and the position
    // there (-1 without one); only that texture changes them.
    Texture* ownerTexture = nullptr;
    int ownerIndex = -1;
    PropertySheet* ownerSheet = nullptr;
    // The sheet's "_ST" vector kept current on UV scale changes; null when
    // not linked.
    Vector4f* scaleOffsetTarget = nullptr;
    // The sheet's copy of the binding that the device reads, kept current on
    // mip bias and UV scale changes; null when not linked. A copy starts
    // unlinked.
    TextureProperty* sheetRecord = nullptr;
    float uvScale[2] = {1.0f, 1.0f};
    float mipBias = 0.0f;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t matrixProperty = -1;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    bool identityMatrix = true;
    int32_t texGenMode = 0;
    // The property named by the declaration's default texture; -1 none.
    int32_t textureProperty = -1;

private:
    void CopySettings(const TextureEnvironment& other);
    void LeaveOwnerTexture();
    void JoinOwnerTexture(Texture* newOwner);
    void MarkSheetOwnerChanged() const;
    void WriteScaleOffsetElements();
};

// Binds a texture object (null: none) into one of the device's built-in
// environments and publishes its texel size (texel width, texel height,
// width, height) to texelSizeOut (may be null) and to the device's built-in
// vector at builtinVectorIndex (-1: not).
void SetBuiltinTextureEnvironment(TextureEnvironment& environment, Texture* object, Vector4f* texelSizeOut,
                                  int builtinVectorIndex);

// False only for 3D when the device has no 3D textures.
bool TextureDimensionSupported(int32_t dimensionCode);

}  // namespace Tintscript
