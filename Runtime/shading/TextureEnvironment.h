#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/TextureID.h"

class Texture;

namespace Tintscript {

class PropertySheet;
struct TextureProperty;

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

// The texture of one texture property of a sheet with its tiling and
// coordinate settings. A new environment takes any dimension, has UV scale,
// scale (1, 1), offset (0, 0), mip bias 0, an identity matrix and no texture.
// While it shows a texture object it sits in that texture's user list, which
// pushes mip bias and UV scale changes into it. Main thread.
class TextureEnvironment {
public:
    TextureEnvironment() = default;
    // Copies the settings and joins the user list of other's owner texture;
    // the sheet owner and the scale-offset target start empty.
    TextureEnvironment(const TextureEnvironment& other);
    TextureEnvironment& operator=(const TextureEnvironment& other);
    // Leaves the owner texture's user list.
    ~TextureEnvironment();

    // Records the texture (null: none), its handle, dimension, UV scale and
    // mip bias, links st as the scale-offset target and rewrites *st.xy with
    // the UV scale times the tiling scale (st may be null). A texture object
    // becomes the owner texture; without one the owner stays. True when the
    // property's dimension takes the texture: it is "any" or equals the
    // texture's. The texture stays assigned either way.
    bool SetTexture(Texture* texture, Vector4f* st);
    // The owner texture's mip bias changed: stored, and in the sheet record.
    void SetMipBias(float bias);
    // The owner texture's UV scale changed: stored, in the sheet record, and
    // the scale-offset target's xy rewritten as UV scale times tiling scale.
    void SetUVScale(float x, float y);
    // Within 1e-6 of (1, 1) stores exactly (1, 1); otherwise the matrix is no
    // longer the identity.
    void SetScale(float x, float y);
    // Within 1e-6 of (0, 0) stores exactly (0, 0); otherwise as SetScale.
    void SetOffset(float x, float y);
    // 0, 1 scale x, y; 2, 3 offset x, y; through SetScale or SetOffset.
    void SetScaleOffsetComponent(int component, float value);
    void SetMatrix(const float matrix[16]);
    void SetTexGenMode(int mode) { texGenMode = mode; }

    // "_ST" as it follows from the settings: (UV scale × scale, offset).
    Vector4f ScaleOffsetVector() const;

    Texture* texture = nullptr;
    TextureID textureID = 0;
    int32_t dimension = kTexDimAny;        // the property's declared dimension
    int32_t textureDimension = kTexDimNone;  // of the assigned texture
    float uvScale[2] = {1.0f, 1.0f};
    float mipBias = 0.0f;
    float scale[2] = {1.0f, 1.0f};
    float offset[2] = {0.0f, 0.0f};
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool identityMatrix = true;
    int32_t matrixMode = 0;
    int32_t texGenMode = 0;
    // The id of the texture shown while none is assigned, -1 for none.
    int32_t defaultTextureName = -1;
    PropertySheet* owner = nullptr;
    // The texture whose user list holds this environment, and the position
    // there (-1 without one); only that texture changes them.
    Texture* ownerTexture = nullptr;
    int ownerIndex = -1;
    // The sheet's "_ST" vector kept current on UV scale changes; null when
    // not linked.
    Vector4f* scaleOffsetTarget = nullptr;
    // The sheet's copy of the binding that the device reads, kept current on
    // mip bias and UV scale changes; null when not linked. A copy starts
    // unlinked.
    TextureProperty* sheetRecord = nullptr;

private:
    void LeaveOwnerTexture();
    void JoinOwnerTexture(Texture* newOwner);
};

}  // namespace Tintscript
