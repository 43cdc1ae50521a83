/*
 * Checks how a texture environment takes its declaration, its texture and its scale and offset,
 * and turns them into a binding. The first tests work on single environments; later ones reach
 * them through a property sheet, the device's builtin table and the global sheet. The
 * identityMatrix flag is kept beside the matrix values and checked separately, because a matrix
 * can return to identity values while the flag stays false.
 */
#include <gtest/gtest.h>

#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderPropertyLookup.h"
#include "Runtime/shading/TextureEnvironment.h"
#include "Runtime/shading/tintscript/ParserShader.h"
#include "Runtime/textures/RenderTexture.h"
#include "tests/ConsoleCapture.h"
#include "tests/shading/SizedTexture.h"
#include "tests/textures/TextureTestSupport.h"

using Tintscript::TextureBinding;
using Tintscript::TextureEnvironment;

namespace {

class TextureEnvironmentTest : public TextureTest {};

Tintscript::ParserTextureProperty Declaration(int dimension, const char* defaultTexture = "", const char* matrix = "")
{
    Tintscript::ParserTextureProperty declaration;
    declaration.dimension = dimension;
    declaration.defaultTexture = defaultTexture;
    declaration.matrixName = matrix;
    return declaration;
}

// Id, dimension and owner all come from the same texture. The mismatch test calls SetTexture
// itself because it needs the result.
void Assign(TextureEnvironment& env, Texture& texture)
{
    env.SetTexture(texture.GetTextureID(), texture.GetDimension(), &texture, nullptr);
}

}  // namespace

TEST_F(TextureEnvironmentTest, TheDeclarationSetsDimensionsAndNamedProperties)
{
    const TextureEnvironment plain(Declaration(Tintscript::kTexDim2D));
    EXPECT_EQ(plain.dimension, 2);
    EXPECT_EQ(plain.declaredDimension, 2);
    EXPECT_EQ(plain.matrixProperty, -1);
    EXPECT_TRUE(plain.identityMatrix);

    const TextureEnvironment named(Declaration(Tintscript::kTexDimCube, "white", "_Rotation"));
    EXPECT_EQ(named.textureProperty, ShaderPropertyID::FromName("white"));
    EXPECT_EQ(named.matrixProperty, ShaderPropertyID::FromName("_Rotation"));
    // With a matrix property named, the environment cannot count as identity, even before any
    // matrix has been set.
    EXPECT_FALSE(named.identityMatrix);
}

TEST_F(TextureEnvironmentTest, AssigningChecksTheDeclaredDimension)
{
    ConsoleCapture console;
    TextureEnvironment any(Declaration(Tintscript::kTexDimAny));
    SizedTexture flat(8, 8);
    // A property declared for any dimension takes on the dimension of its texture, 2 here, without
    // a message.
    Assign(any, flat);
    EXPECT_EQ(any.dimension, 2);
    EXPECT_EQ(ConsoleCapture::Count("Dimensions must match"), 0u);

    TextureEnvironment flatProperty(Declaration(Tintscript::kTexDim2D));
    SizedTexture cube(8, 8, Tintscript::kTexDimCube);
    // False reports the mismatch but does not undo the assignment: the cubemap and its owner are
    // stored all the same, as the last two checks show.
    EXPECT_FALSE(flatProperty.SetTexture(cube.GetTextureID(), 4, &cube, nullptr));
    EXPECT_EQ(ConsoleCapture::Count("Error assigning cubemap texture to 2D texture property: Dimensions must match"),
              1u);
    EXPECT_EQ(flatProperty.texture, cube.GetTextureID());
    EXPECT_EQ(flatProperty.ownerTexture, &cube);
}

TEST_F(TextureEnvironmentTest, ScaleAndOffsetSnapAndWriteTheMatrix)
{
    TextureEnvironment env;
    // The value is about 0.0000005 away from 1, close enough to snap to exactly 1 and leave the
    // matrix an identity.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_EQ(env.scale[0], 1.0f);
    EXPECT_TRUE(env.identityMatrix);
    env.SetScale(2.0f, 1.0f);
    EXPECT_EQ(env.matrix[0], 2.0f);
    EXPECT_FALSE(env.identityMatrix);

    TextureEnvironment moved;
    moved.SetOffset(0.5f, 0.0f);
    // Elements 12 and 13 hold the x and y offset, as elements 0 and 5 hold the scale.
    EXPECT_EQ(moved.matrix[12], 0.5f);
    // Going back to zero must still write the matrix, or the old 0.5 would stay in it; the flag is
    // not set back to true.
    moved.SetOffset(0.0f, 0.0f);
    EXPECT_EQ(moved.matrix[12], 0.0f);
    EXPECT_EQ(moved.matrix[13], 0.0f);
    EXPECT_FALSE(moved.identityMatrix);

    TextureEnvironment component;
    // Component 3 is the y offset and so ends up in element 13.
    component.SetScaleOffsetComponent(3, 0.25f);
    EXPECT_EQ(component.matrix[13], 0.25f);
    EXPECT_FALSE(component.identityMatrix);
}

TEST_F(TextureEnvironmentTest, BindingScalesTheCoordinateRowsByTheTextureUVScale)
{
    SizedTexture texture(8, 8);
    texture.SetUVScale(0.5f, 1.0f);
    TextureEnvironment env(Declaration(Tintscript::kTexDim2D));
    Assign(env, texture);
    ASSERT_TRUE(env.identityMatrix);
    TextureBinding binding;
    // The environment is an identity, but the texture's own UV scale still has to reach the
    // binding: 1 times 0.5 gives 0.5 in element 0, while element 15 stays 1.
    env.PrepareBinding(7, -1, nullptr, binding);
    EXPECT_EQ(binding.textureID, texture.GetTextureID());
    EXPECT_EQ(binding.propertyID, 7);
    // The low four bits carry the dimension. Bit 0x100 is clear because the scaled matrix is no
    // longer an identity; in the next test, with nothing bound, it is set.
    EXPECT_EQ(binding.flags & 0xF, 2);
    EXPECT_EQ(binding.flags & 0x100, 0);
    EXPECT_EQ(binding.matrix[0], 0.5f);
    EXPECT_EQ(binding.matrix[5], 1.0f);
    EXPECT_EQ(binding.matrix[15], 1.0f);
}

TEST_F(TextureEnvironmentTest, AnUnboundAnyPropertyBindsAsTwoDimensional)
{
    TextureEnvironment env(Declaration(Tintscript::kTexDimAny));
    TextureBinding binding;
    env.PrepareBinding(1, -1, nullptr, binding);
    // Preparing the binding changes the environment itself, from any dimension to 2, and not just
    // the flags it hands out.
    EXPECT_EQ(env.dimension, 2);
    EXPECT_EQ(binding.flags, 2 | 0x100);
}

TEST_F(TextureEnvironmentTest, MipBiasChangesReachEveryUserAndMarkTheirMaterials)
{
    Material& material = *Make<Material>(ClassIDs::Material);
    Tintscript::PropertySheet* sheet = new Tintscript::PropertySheet();
    // The sheet needs its owner before the bias changes, since it is through the sheet that the
    // material's version goes up.
    sheet->SetOwner(&material);
    SizedTexture texture(8, 8);
    const int32_t a = ShaderPropertyID::FromName("_A"), b = ShaderPropertyID::FromName("_B");
    sheet->SetTexture(a, &texture);
    sheet->SetTexture(b, &texture);
    // Read after both assignments, so that only the bias change is counted.
    const uint32_t before = material.GetPropertiesVersion();
    texture.SetMipMapBias(-2.0f);
    EXPECT_EQ(sheet->FindTexEnv(a)->mipBias, -2.0f);
    EXPECT_EQ(sheet->FindTexEnv(b)->mipBias, -2.0f);
    // The texture is used by two environments of the same sheet, and each one marks the material
    // once, hence plus 2.
    EXPECT_EQ(material.GetPropertiesVersion(), before + 2);
    sheet->Release();
    // Releasing the sheet must take both environments off the texture's user list, or a later bias
    // change would reach freed memory.
    EXPECT_EQ(texture.GetUserCount(), 0);
}

TEST_F(TextureEnvironmentTest, TheBuiltinTableTakesTheTextureAndPublishesItsTexelSize)
{
    GfxDeviceNull nullDevice(GfxRenderer::None);
    // The builtin setter is given an environment but no device, so the device whose vector 3 is
    // checked below has to be the current one.
    SetCurrentGfxDevice(&nullDevice);
    SizedTexture texture(64, 32);
    TextureEnvironment& env = nullDevice.GetBuiltinParamValues().GetTextureEnvironment(0);
    Vector4f texel;
    Tintscript::SetBuiltinTextureEnvironment(env, &texture, &texel, 3);
    EXPECT_EQ(env.texture, texture.GetTextureID());
    // The layout is one over width, one over height, width, height, and the same value goes to the
    // out parameter and to builtin vector 3.
    EXPECT_EQ(texel, Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    EXPECT_EQ(nullDevice.GetBuiltinParamValues().GetVector(3), texel);
    // A null texture empties the slot, and with no out vector and index -1 no texel size is asked
    // for.
    Tintscript::SetBuiltinTextureEnvironment(env, nullptr, nullptr, -1);
    EXPECT_EQ(env.texture, kNoTextureID);
    // The local device is destroyed when the test returns, so the fixture's device has to be
    // current again by then.
    SetCurrentGfxDevice(&device);
}

TEST_F(TextureEnvironmentTest, OnlyThreeDimensionsDependOnTheDevice)
{
    GetGraphicsCaps().has3DTextures = false;
    // With 3D textures switched off, only dimension 3 is refused; the others from 0 to 5 are still
    // accepted.
    for (int dimension = 0; dimension <= 5; ++dimension)
        EXPECT_EQ(Tintscript::TextureDimensionSupported(dimension), dimension != 3) << dimension;
}

TEST_F(TextureEnvironmentTest, AGlobalRenderTextureShowsUntransformedCoordinates)
{
    RenderTexture* rt = Make<RenderTexture>(ClassIDs::RenderTexture);
    Tintscript::PropertySheet& globals = Tintscript::GlobalShaderPropertySheet();
    const int32_t id = ShaderPropertyID::FromName("_CameraDepth");
    // The entry starts with a scale, an offset and below that a rotation, so each part that the
    // global render texture must reset begins away from its neutral value.
    globals.SetTextureWithScaleOffset(id, nullptr, 2.0f, 2.0f, 0.5f, 0.5f);
    const float rotated[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    globals.FindTexEnv(id)->SetMatrix(rotated);
    SetGlobalRenderTexture(rt, "_CameraDepth");
    const TextureEnvironment& env = *globals.FindTexEnv(id);
    EXPECT_EQ(env.ownerTexture, rt);
    EXPECT_TRUE(env.identityMatrix);
    EXPECT_EQ(env.matrixProperty, -1);
    // The rotation has 0 here and 1 in the next element, so reading 1 and 0 shows that the matrix
    // was rewritten and not merely flagged as identity.
    EXPECT_EQ(env.matrix[0], 1.0f);
    EXPECT_EQ(env.matrix[1], 0.0f);
    EXPECT_EQ(env.scale[0], 1.0f);
    EXPECT_EQ(env.offset[0], 0.0f);
    // The companion vector holds the scale in its first two components and the offset in the last
    // two, and must be reset together with the environment.
    EXPECT_EQ(*globals.GetVector(ShaderPropertyID::FromName("_CameraDepth_ST")), Vector4f(1, 1, 0, 0));
    // The global sheet still refers to this test's render texture, so it is released here and does
    // not carry over into another test.
    Tintscript::ReleaseGlobalShaderPropertySheet();
}
