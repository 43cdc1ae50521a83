/*
 * Checks the property sheet, which stores shader values by property ID, and the property block, a
 * plain list of entries. Setting a texture on a sheet also fills derived tiling and texel-size
 * vectors, and the texture entry points at those vectors, so many tests compare addresses as well
 * as values. The sheet falls back to shared defaults for absent values, whereas the block can
 * return null. Dimension and shape errors are reported on the console and counted there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ConsoleCapture.h"
#include "SizedTexture.h"
#include "Runtime/shading/PropertyBlock.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "devices/RecordingGfxDevice.h"

using Tintscript::PropertySheet;

namespace {

int32_t ID(const char* name) { return ShaderPropertyID::FromName(name); }

// Returns a copy. An absent name does not crash here: the sheet hands out its shared default
// vector.
Vector4f VectorOf(const PropertySheet& sheet, const char* name) { return *sheet.GetVector(ID(name)); }

}  // namespace

// The _ST vector holds scale in x and y and offset in z and w. The texel size is (1/width,
// 1/height, width, height), so 64 by 32 gives (1/64, 1/32, 64, 32), and all ones stand in when
// there is no texture.
TEST(PropertySheet, ATextureBringsItsTilingAndTexelSizeVectors)
{
    PropertySheet sheet;
    SizedTexture texture(64, 32);
    sheet.SetTexture(ID("_MainTex"), &texture);
    EXPECT_EQ(VectorOf(sheet, "_MainTex_ST"), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(VectorOf(sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    const PropertySheet::TextureEntry* entry = sheet.FindTextureEntry(ID("_MainTex"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->texEnv->ownerTexture, &texture);
    EXPECT_EQ(entry->texEnv->texture, texture.GetTextureID());
    EXPECT_EQ(entry->texelSize, sheet.GetVector(ID("_MainTex_TexelSize")));

    sheet.SetTexture(ID("_BumpMap"), nullptr);
    EXPECT_EQ(VectorOf(sheet, "_BumpMap_TexelSize"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(sheet.FindTexEnv(ID("_BumpMap"))->ownerTexture, nullptr);
    // Taking the texture away puts the texel size back.
    sheet.SetTexture(ID("_MainTex"), nullptr);
    EXPECT_EQ(VectorOf(sheet, "_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
}

// When the texel-size name is a built-in, the value goes to the current device and the sheet keeps
// no property of that name. The texture entry then points into the device's values.
TEST(PropertySheet, ABuiltinTexelSizeNameWritesTheDevicesValue)
{
    RecordingGfxDevice device;
    PropertySheet sheet;
    SizedTexture texture(128, 64);
    sheet.SetTexture(ID("bump"), &texture);
    const int32_t texelSize = ID("bump_TexelSize");
    ASSERT_TRUE(ShaderPropertyID::IsBuiltinVector(texelSize));
    // Has to be a reference: the address is compared with the entry's pointer below, which a copy
    // would fail.
    const Vector4f& builtin = device.GetBuiltinParamValues().GetVector(ShaderPropertyID::BuiltinIndex(texelSize));
    EXPECT_EQ(builtin, Vector4f(1.0f / 128, 1.0f / 64, 128, 64));
    EXPECT_EQ(sheet.FindTextureEntry(ID("bump"))->texelSize, &builtin);
    EXPECT_FALSE(sheet.HasProperty(texelSize));
    // "bump_ST" is no built-in: it stays in the sheet.
    EXPECT_EQ(VectorOf(sheet, "bump_ST"), Vector4f(1, 1, 0, 0));
}

// A scale of 1.0000005 snaps to exactly 1, which keeps identityMatrix true. Any real offset, such
// as 0.5, clears the flag.
TEST(PropertySheet, TilingNearTheIdentityIsStoredExactly)
{
    PropertySheet sheet;
    const int32_t id = ID("_MainTex");
    sheet.SetTextureScale(id, 1.0000005f, 1.0f);
    const Tintscript::TextureEnvironment& env = *sheet.FindTexEnv(id);
    EXPECT_EQ(env.scale[0], 1.0f);
    EXPECT_EQ(env.scale[1], 1.0f);
    EXPECT_TRUE(env.identityMatrix);
    sheet.SetTextureOffset(id, 0.5f, 0.0f);
    EXPECT_FALSE(env.identityMatrix);
    EXPECT_EQ(VectorOf(sheet, "_MainTex_ST"), Vector4f(1, 1, 0.5f, 0));
    // Component 1 is the y scale, so only the second value of _ST changes.
    sheet.SetTextureScaleOffsetComponent(id, 1, 3.0f);
    EXPECT_EQ(VectorOf(sheet, "_MainTex_ST"), Vector4f(1, 3, 0.5f, 0));
    // The texture's UV scale multiplies the tiling scale.
    SizedTexture padded(10, 10);
    padded.SetUVScale(0.5f, 0.25f);
    sheet.SetTextureWithScaleOffset(id, &padded, 2.0f, 2.0f, 0.0f, 0.0f);
    // The tiling of 2 is multiplied by the UV scale: 2 * 0.5 = 1 and 2 * 0.25 = 0.5.
    EXPECT_EQ(VectorOf(sheet, "_MainTex_ST"), Vector4f(1, 0.5f, 0, 0));
}

// Length is compared with the array's current count, not with the room it once had. Going from 16
// to 4 reuses the slots and the store stays at 16 floats; going back to 16 appends a new block,
// which makes 32.
TEST(PropertySheet, ALongerArrayMovesAndAShorterOneIsWrittenInPlace)
{
    PropertySheet sheet;
    const int32_t id = ID("_Matrix");
    std::vector<float> first(16, 1.0f), second(4, 2.0f), third(16, 3.0f);
    sheet.SetArray(id, 16, first.data());
    sheet.SetArray(id, 4, second.data());
    EXPECT_EQ(sheet.GetFloatStoreSize(), 16u);
    int count = 0;
    const float* values = sheet.GetArray(id, &count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(values[3], 2.0f);
    sheet.SetArray(id, 16, third.data());
    EXPECT_EQ(sheet.GetFloatStoreSize(), 32u);
    // Fetched again because the array now starts at another place in the store.
    values = sheet.GetArray(id, &count);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(values - sheet.GetArray(id, nullptr), 0);
    EXPECT_EQ(values[15], 3.0f);
    EXPECT_EQ(sheet.GetArray(ID("_Absent"), &count), nullptr);
    EXPECT_EQ(count, 0);
}

// Setting one component of an absent vector creates it with zeros elsewhere. Marking a property as
// a colour only sets that mark, so HasProperty stays false until a value is stored.
TEST(PropertySheet, GettersFallBackToSharedDefaults)
{
    PropertySheet sheet;
    EXPECT_EQ(*sheet.GetFloat(ID("_F")), 0.0f);
    EXPECT_EQ(*sheet.GetVector(ID("_V")), Vector4f());
    EXPECT_EQ(*sheet.GetBuffer(ID("_B")), 0);
    sheet.SetFloat(ID("_F"), 2.5f);
    sheet.SetVectorComponent(ID("_V"), 2, 4.0f);
    sheet.SetBuffer(ID("_B"), 77u);
    EXPECT_EQ(*sheet.GetFloat(ID("_F")), 2.5f);
    EXPECT_EQ(*sheet.GetVector(ID("_V")), Vector4f(0, 0, 4, 0));
    EXPECT_EQ(*sheet.GetBuffer(ID("_B")), 77);
    sheet.AddColorProperty(ID("_Tint"));
    EXPECT_TRUE(sheet.IsColorProperty(ID("_Tint")));
    EXPECT_FALSE(sheet.HasProperty(ID("_Tint")));
    EXPECT_TRUE(sheet.HasProperty(ID("_F")));
    EXPECT_GT(sheet.GetMemoryFootprint(), sizeof(PropertySheet));
}

// The entry's pointers have to be redirected to the copy's own environment and vectors. If they
// still led to the source, the later offset change would alter both sheets.
TEST(PropertySheet, ACopyOwnsItsTexturesAndVectors)
{
    PropertySheet source;
    SizedTexture texture(8, 8);
    source.SetTexture(ID("_MainTex"), &texture);
    source.SetTextureOffset(ID("_MainTex"), 0.25f, 0.0f);
    source.SetFloat(ID("_Glossiness"), 0.5f);

    PropertySheet copy(source);
    const PropertySheet::TextureEntry* entry = copy.FindTextureEntry(ID("_MainTex"));
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->texEnv, source.FindTexEnv(ID("_MainTex")));
    EXPECT_EQ(entry->texEnv->ownerSheet, &copy);
    EXPECT_EQ(entry->scaleOffset, copy.GetVector(ID("_MainTex_ST")));
    EXPECT_EQ(entry->texelSize, copy.GetVector(ID("_MainTex_TexelSize")));
    EXPECT_EQ(*entry->scaleOffset, Vector4f(1, 1, 0.25f, 0));
    // Changing the copy leaves the source alone.
    copy.SetTextureOffset(ID("_MainTex"), 0.75f, 0.0f);
    EXPECT_EQ(VectorOf(source, "_MainTex_ST"), Vector4f(1, 1, 0.25f, 0));
    EXPECT_EQ(*copy.GetFloat(ID("_Glossiness")), 0.5f);
}

// The declared dimension is set first, since the mismatch is judged against it. The report does
// not block the assignment, and a 2D texture afterwards adds no further message.
TEST(PropertySheet, ACubeMapOnA2DPropertyIsReportedAndStaysAssigned)
{
    ConsoleCapture console;
    PropertySheet sheet;
    const int32_t id = ID("_MainTex");
    sheet.GetOrCreateTextureEntry(id).texEnv->declaredDimension = Tintscript::kTexDim2D;
    SizedTexture cube(16, 16, Tintscript::kTexDimCube);
    sheet.SetTexture(id, &cube);
    EXPECT_EQ(ConsoleCapture::Count(
                  "Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"),
              1u);
    EXPECT_EQ(sheet.FindTexEnv(id)->ownerTexture, &cube);
    // The environment reports it once more without the property's name.
    SizedTexture flat(16, 16);
    sheet.SetTexture(id, &flat);
    EXPECT_EQ(ConsoleCapture::Count("Dimensions must match"), 2u);
}

// Lookups return the first entry with the ID, so the second added value is stored but GetFloat
// still gives 1. Its offset of 1 counts the one float stored before it.
TEST(PropertyBlock, SetChangesTheFirstEntryAndAddAppends)
{
    PropertyBlock block;
    const int32_t id = ID("_Value");
    block.SetFloat(id, 1.0f);
    block.SetFloat(id, 2.0f);
    EXPECT_EQ(block.GetEntries().size(), 1u);
    EXPECT_EQ(*block.GetFloat(id), 2.0f);

    PropertyBlock added;
    added.AddFloat(id, 1.0f);
    added.AddFloat(id, 2.0f);
    EXPECT_EQ(added.GetEntries().size(), 2u);
    EXPECT_EQ(*added.GetFloat(id), 1.0f);
    EXPECT_EQ(added.GetEntries()[1].offset, 1);
}

// An ID keeps the shape of its first value: the vector is reported and dropped, and the float 3
// survives. Reading with the wrong shape gives null, so check before use.
TEST(PropertyBlock, AnotherShapeIsRefusedAndNewComponentsStartAtZero)
{
    ConsoleCapture console;
    PropertyBlock block;
    const int32_t id = ID("_Value");
    block.SetFloat(id, 3.0f);
    const float vector[4] = {1, 2, 3, 4};
    block.SetVector(id, vector);
    EXPECT_EQ(ConsoleCapture::Count("The material property is different from already stored property."), 1u);
    EXPECT_EQ(block.GetEntries().size(), 1u);
    EXPECT_EQ(*block.GetFloat(id), 3.0f);
    EXPECT_EQ(block.GetVector(id), nullptr);

    const int32_t color = ID("_Tint");
    block.SetComponent(color, 4, 2, 0.5f);
    const float* values = block.GetVector(color);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(Vector4f(values[0], values[1], values[2], values[3]), Vector4f(0, 0, 0.5f, 0));
    block.SetColorComponent(color, 4, 3, 0.25f);
    // The pointer fetched earlier sees the new value because the component is written in place.
    EXPECT_EQ(values[3], 0.25f);

    block.SetTexture(ID("_MainTex"), 2, 42);
    block.SetTexture(ID("_MainTex"), 4, 43);
    EXPECT_EQ(block.GetEntries().back().textureDimension, 4);
    // The texture's number is stored as raw bits in a float slot, so it is copied out bytewise.
    // Comparing the float with 43 would not match. The second SetTexture replaced both the number
    // and the dimension.
    uint32_t bits;
    std::memcpy(&bits, block.GetFloat(ID("_MainTex")), sizeof(bits));
    EXPECT_EQ(bits, 43u);
}
