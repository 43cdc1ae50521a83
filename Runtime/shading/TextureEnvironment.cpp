/*
 * Holds what one texture property binds and turns it into the record the device reads. SetTexture
 * picks the handle and joins the texture object's user list, through which later mip bias and UV
 * scale changes come in by SetMipBias and SetUVScale. Those two pass the values on to the linked
 * sheet record and mark the material owning the sheet as changed. The tiling setters keep scale,
 * offset and the matrix elements made from them in step. PrepareBinding finally combines texture,
 * matrix and UV scale into the binding.
 */
#include "Runtime/shading/TextureEnvironment.h"

#include <cmath>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderPropertyLookup.h"
#include "Runtime/shading/tintscript/ParserShader.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/Texture.h"

namespace Tintscript {

namespace {

constexpr float kTilingEpsilon = 1e-6f;

bool Near(float a, float b) { return std::fabs(a - b) < kTilingEpsilon; }

// The default texture of a dimension: none until the built-in textures exist.
TextureID DefaultTextureOfDimension(int32_t dimension) { return DefaultTextureIDForDimension(dimension); }

// The handle the property named by a declaration's default texture shows.
TextureID ResolveTextureProperty(int32_t id)
{
    if (id == -1)
        return kNoTextureID;
    // User properties are looked up in the global sheet only; other ids index the device's
    // built-in environments, which need a current device and an index inside the table.
    if (ShaderPropertyID::IsUser(id)) {
        const TextureEnvironment* global = GlobalShaderPropertySheet().FindTexEnv(id);
        return global != nullptr ? global->texture : kNoTextureID;
    }
    GfxDevice* device = CurrentGfxDevice();
    const int index = ShaderPropertyID::BuiltinIndex(id);
    if (device == nullptr || index >= kBuiltinTextureCount)
        return kNoTextureID;
    return device->GetBuiltinParamValues().GetTextureEnvironment(index).texture;
}

}  // namespace

const char* TextureDimensionName(int dimension)
{
    // The order must follow TextureDimension, whose values index this table.
    static constexpr const char* kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : "unknown";
}

TextureEnvironment::TextureEnvironment(int32_t dimensionCode)
    : dimension(dimensionCode), declaredDimension(dimensionCode)
{
}

TextureEnvironment::TextureEnvironment(const ParserTextureProperty& declaration)
    : dimension(declaration.dimension), declaredDimension(declaration.dimension)
{
    textureProperty = ShaderPropertyID::FromName(declaration.defaultTexture.c_str());
    const bool hasMatrix = !declaration.matrixName.empty();
    matrixProperty = hasMatrix ? ShaderPropertyID::FromName(declaration.matrixName.c_str()) : -1;
    identityMatrix = !hasMatrix;
    texGenMode = declaration.texGenMode;
}

TextureEnvironment::TextureEnvironment(const TextureEnvironment& other)
{
    CopySettings(other);
    JoinOwnerTexture(other.ownerTexture);
}

TextureEnvironment& TextureEnvironment::operator=(const TextureEnvironment& other)
{
    // Without this check, assigning an environment to itself would cut its links to its sheet
    // below.
    if (this == &other)
        return *this;
    CopySettings(other);
    // The links belong to the sheet that holds an environment. Copied along, they would make
    // changes to this one write into the other's sheet.
    ownerSheet = nullptr;
    scaleOffsetTarget = nullptr;
    sheetRecord = nullptr;
    JoinOwnerTexture(other.ownerTexture);
    return *this;
}

TextureEnvironment::~TextureEnvironment() { LeaveOwnerTexture(); }

void TextureEnvironment::CopySettings(const TextureEnvironment& other)
{
    dimension = other.dimension;
    declaredDimension = other.declaredDimension;
    assignedTexture = other.assignedTexture;
    texture = other.texture;
    std::memcpy(uvScale, other.uvScale, sizeof(uvScale));
    mipBias = other.mipBias;
    std::memcpy(matrix, other.matrix, sizeof(matrix));
    matrixProperty = other.matrixProperty;
    std::memcpy(scale, other.scale, sizeof(scale));
    std::memcpy(offset, other.offset, sizeof(offset));
    identityMatrix = other.identityMatrix;
    texGenMode = other.texGenMode;
    textureProperty = other.textureProperty;
}

// ownerTexture and ownerIndex are not touched here, because the texture maintains both as users
// join and leave.
void TextureEnvironment::LeaveOwnerTexture()
{
    if (ownerTexture != nullptr)
        ownerTexture->RemoveUser(this, ownerIndex);
}

void TextureEnvironment::JoinOwnerTexture(Texture* newOwner)
{
    // Staying with the same texture must not add a second entry to its user list. A null newOwner
    // only leaves the current list.
    if (newOwner == ownerTexture)
        return;
    LeaveOwnerTexture();
    if (newOwner != nullptr)
        newOwner->AddUser(this);
}

void TextureEnvironment::MarkSheetOwnerChanged() const
{
    if (ownerSheet != nullptr)
        if (Material* owner = ownerSheet->GetOwner())
            owner->MarkPropertiesChanged();
}

bool TextureEnvironment::SetTexture(TextureID handle, int32_t dimensionCode, Texture* object, Vector4f* scaleOffset)
{
    scaleOffsetTarget = scaleOffset;
    // Keeps the handle as given, even when it is empty, while texture below may take the fallback
    // from the default-texture property.
    assignedTexture = handle;
    texture = handle != kNoTextureID ? handle : ResolveTextureProperty(textureProperty);
    dimension = dimensionCode;
    // Neutral values first, so that a bind without an object does not inherit the scale and bias
    // of the previous texture.
    uvScale[0] = uvScale[1] = 1.0f;
    mipBias = 0.0f;
    if (object == nullptr)
        return true;
    uvScale[0] = object->GetUVScaleX();
    uvScale[1] = object->GetUVScaleY();
    mipBias = object->GetMipMapBias();
    JoinOwnerTexture(object);
    // The object's own dimension is checked, not dimensionCode, and only after everything is
    // bound. A cubemap given to a 2D property logs "Error assigning cubemap texture to 2D texture
    // property: Dimensions must match" and returns false, yet remains in use.
    const int32_t objectDimension = object->GetDimension();
    if (declaredDimension == kTexDimAny || declaredDimension == objectDimension)
        return true;
    const CoreString message =
        PrintfToString("Error assigning %s texture to %s texture property: Dimensions must match",
                       TextureDimensionName(objectDimension), TextureDimensionName(declaredDimension));
    ErrorString(message.c_str());
    return false;
}

void TextureEnvironment::SetTextureDirect(TextureID handle, float uvScaleX, float uvScaleY)
{
    texture = handle;
    mipBias = 0.0f;
    // Once off the list, the former texture no longer pushes its bias and scale over the values
    // set here.
    LeaveOwnerTexture();
    uvScale[0] = uvScaleX;
    uvScale[1] = uvScaleY;
    scaleOffsetTarget = nullptr;
}

void TextureEnvironment::SetMipBias(float bias)
{
    mipBias = bias;
    if (sheetRecord != nullptr)
        sheetRecord->mipBias = bias;
    MarkSheetOwnerChanged();
}

void TextureEnvironment::SetUVScale(float x, float y)
{
    uvScale[0] = x;
    uvScale[1] = y;
    if (sheetRecord != nullptr) {
        sheetRecord->scaleX = x;
        sheetRecord->scaleY = y;
    }
    // Has to follow the assignments to uvScale, which ScaleOffsetVector reads.
    if (scaleOffsetTarget != nullptr)
        *scaleOffsetTarget = ScaleOffsetVector();
    MarkSheetOwnerChanged();
}

// The matrix is stored by columns: elements 0 and 5 scale x and y, and 12 and 13 are the
// translation.
void TextureEnvironment::WriteScaleOffsetElements()
{
    matrix[0] = scale[0];
    matrix[5] = scale[1];
    matrix[12] = offset[0];
    matrix[13] = offset[1];
}

void TextureEnvironment::SetScale(float x, float y)
{
    // Both components must be near 1 to be snapped; (1, 2) is stored as given. The flag is never
    // set back here: after (2, 1), a call with (1, 1) restores the numbers but identityMatrix
    // stays false.
    if (Near(x, 1.0f) && Near(y, 1.0f)) {
        scale[0] = scale[1] = 1.0f;
    } else {
        scale[0] = x;
        scale[1] = y;
        identityMatrix = false;
    }
    matrix[0] = scale[0];
    matrix[5] = scale[1];
}

void TextureEnvironment::SetOffset(float x, float y)
{
    if (Near(x, 0.0f) && Near(y, 0.0f)) {
        offset[0] = offset[1] = 0.0f;
    } else {
        offset[0] = x;
        offset[1] = y;
        identityMatrix = false;
    }
    matrix[12] = offset[0];
    matrix[13] = offset[1];
}

void TextureEnvironment::SetScaleOffsetComponent(int index, float value)
{
    if (index < 0 || index > 3)
        return;
    // Index 3 with value 0.5, for example, sets offset[1] and through it matrix element 13. Values
    // are not snapped here, so even a scale of 1 clears the identity flag.
    if (index < 2)
        scale[index] = value;
    else
        offset[index - 2] = value;
    identityMatrix = false;
    WriteScaleOffsetElements();
}

void TextureEnvironment::SetMatrix(const float values[16])
{
    // PrepareBinding prefers a matrix property to the own matrix, so the property has to go for
    // these values to take effect. scale and offset are left as they were, and a later SetScale or
    // SetOffset overwrites its elements of this matrix.
    matrixProperty = -1;
    std::memcpy(matrix, values, sizeof(matrix));
    identityMatrix = false;
}

void TextureEnvironment::PrepareBinding(int32_t nameProperty, int32_t matrixOverrideProperty,
                                        const PropertySheet* sheet, TextureBinding& binding)
{
    std::memset(&binding, 0, sizeof(binding));
    // Must come before the flags are packed, since they take the dimension that may become 2D
    // here. The default is stored in the environment, so later calls find it bound.
    if (texture == kNoTextureID) {
        texture = DefaultTextureOfDimension(declaredDimension);
        if (dimension == kTexDimNone || dimension == kTexDimAny)
            dimension = kTexDim2D;
    }
    binding.textureID = texture;
    binding.propertyID = nameProperty;
    binding.mipBias = mipBias;
    // Bits 0 to 3 hold the dimension, bits 4 to 7 the coordinate generation mode, and 0x100 marks
    // an identity matrix. A 2D texture with mode 1 gives 0x12, or 0x112 with the identity matrix.
    uint16_t flags = static_cast<uint16_t>((dimension & 0xF) | ((texGenMode & 0xF) << 4));
    const int32_t matrixSource = matrixOverrideProperty != -1 ? matrixOverrideProperty : matrixProperty;
    if (matrixSource != -1) {
        int count = 0;
        PropertyValueSource source;
        const float* matrices = LookupShaderMatrixArray(sheet, matrixSource, 1, &count, &source);
        std::memcpy(binding.matrix, matrices, sizeof(binding.matrix));
    } else {
        std::memcpy(binding.matrix, matrix, sizeof(binding.matrix));
        if (identityMatrix)
            flags |= 0x100;
    }
    if (uvScale[0] != 1.0f || uvScale[1] != 1.0f) {
        // Scales the x and y rows across all four columns, translation included: scale 2 and
        // offset 0.5 with a UV scale of 0.5 give elements 1 and 0.25. Only the binding's copy
        // changes, so repeated calls do not compound the scale.
        for (int column = 0; column < 4; ++column) {
            binding.matrix[column * 4 + 0] *= uvScale[0];
            binding.matrix[column * 4 + 1] *= uvScale[1];
        }
        // The scaled matrix is no longer the identity, even if the own one was.
        flags &= ~0x100;
    }
    binding.flags = flags;
}

Vector4f TextureEnvironment::ScaleOffsetVector() const
{
    // Scale (2, 2) and offset (0.25, 0) with a UV scale of (0.5, 1) give (1, 2, 0.25, 0).
    return Vector4f(scale[0] * uvScale[0], scale[1] * uvScale[1], offset[0], offset[1]);
}

void SetBuiltinTextureEnvironment(TextureEnvironment& environment, Texture* object, Vector4f* texelSizeOut,
                                  int builtinVectorIndex)
{
    // Unbinding returns early, so the texel size outputs keep their previous values.
    if (object == nullptr) {
        environment.SetTexture(kNoTextureID, kTexDimNone, nullptr, nullptr);
        return;
    }
    environment.SetTexture(object->GetTextureID(), object->GetDimension(), object, nullptr);
    const Vector4f texelSize(object->GetTexelSizeX(), object->GetTexelSizeY(),
                             static_cast<float>(object->GetGLWidth()), static_cast<float>(object->GetGLHeight()));
    if (texelSizeOut != nullptr)
        *texelSizeOut = texelSize;
    GfxDevice* device = CurrentGfxDevice();
    if (builtinVectorIndex >= 0 && builtinVectorIndex < kBuiltinVectorCount && device != nullptr)
        device->GetBuiltinParamValues().GetWritableVector(builtinVectorIndex) = texelSize;
}

bool TextureDimensionSupported(int32_t dimensionCode)
{
    return dimensionCode != kTexDim3D || GetGraphicsCaps().has3DTextures;
}

}  // namespace Tintscript
