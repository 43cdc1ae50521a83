/*
 * Checks the shared resources that GUI drawing relies on: the clip matrix and texture, three
 * materials, the font lookup and text drawing. The matrix maps the clip rectangle into a small
 * alpha texture with a transparent outer ring, so points just outside the rectangle land on zero
 * alpha. The materials are made on request from built-in shaders, which a test has to add
 * beforehand. Text is drawn with the clip text material and is placed through the view matrix,
 * which is restored afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ConsoleCapture.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "shading/ShaderAssetFixture.h"
#include "text/BitmapTextFont.h"
#include "text/GUITestSupport.h"

namespace {

Vector2f MapThrough(const Matrix4x4f& m, float x, float y)
{
    const Vector3f p = m.MultiplyPoint3(Vector3f(x, y, 0.0f));
    return {p.x, p.y};
}

TEST(GUIClipRectTest, TheClipRectMapsOntoTheOpaqueTexelsOfTheClipTexture)
{
    GUICaptureDevice device;
    SetGUIClipRect(Rectf(10, 20, 100, 50));
    const Matrix4x4f& m = device.GetBuiltinParamValues().GetMatrix(kShaderMatGUIClip);
    // The rectangle covers texels 1 to 14 of 16, so its edges map to 1/16 = 0.0625 and 15/16 =
    // 0.9375. One unit in x is 0.875 / 100, which puts x = 5 at 0.0625 - 0.04375 = 0.01875, or 0.3
    // of a texel: still in column 0.
    const Vector2f corner = MapThrough(m, 10, 20);
    const Vector2f far = MapThrough(m, 110, 70);
    EXPECT_FLOAT_EQ(corner.x, 0.0625f);
    EXPECT_FLOAT_EQ(corner.y, 0.0625f);
    EXPECT_FLOAT_EQ(far.x, 0.9375f);
    EXPECT_FLOAT_EQ(far.y, 0.9375f);
    // Left of the rectangle: on the transparent outer ring.
    EXPECT_EQ(int(std::floor(MapThrough(m, 5, 20).x * 16.0f)), 0);
    EXPECT_EQ(m.Get(3, 3), 1.0f);
    EXPECT_EQ(m.Get(2, 3), 1.0f);
    EXPECT_EQ(GetGUIClipRect(), Rectf(10, 20, 100, 50));

    // A height of -1 counts as no extent: both scales become infinite, where dividing 0.875 by -1
    // would give a finite, mirrored one.
    const Matrix4x4f empty = GUIClipMatrixForRect(Rectf(10, 20, 0, -1));
    EXPECT_TRUE(std::isinf(empty.Get(0, 0)));
    EXPECT_TRUE(std::isinf(empty.Get(1, 1)));
}

// The GUI shaders at their places in the default resources, drawn through a
// capturing device; the built-in font made on request.
class GUIResourcesTest : public ShaderAssetTest {
protected:
    // Runs before the base fixture is destroyed, so the cached text meshes go before the list that
    // holds their fonts.
    ~GUIResourcesTest() override { TextMeshCache::Clear(); }

    // Left to the tests to call, since one of them first asks for a material while the shaders are
    // absent.
    void AddGUIShaders()
    {
        AddBuiltinShader(9000, GUIClipShaderText());
        AddBuiltinShader(9001, GUIClipTextShaderText());
        AddBuiltinShader(9003, GUIBlitShaderText());
    }
    // Registers the font so that it resolves by instance ID, which is how a style refers to it.
    // With id 0 each font gets an ID of its own.
    Font* MakeFont(InstanceID id = 0)
    {
        auto* font = static_cast<Font*>(
            Object::CreateByClassID(ClassIDs::Font, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        font->Reset();
        BitmapTextFont::Fill(*font);
        made.push_back(font);
        return font;
    }
    Font* MakeBuiltinFont()
    {
        // The lookup goes by path and local ID, so the font must be registered under the very
        // instance ID these two map to.
        return MakeFont(
            persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, 10102));
    }

    ConsoleCapture console;
    GUICaptureDevice device;
};

TEST_F(GUIResourcesTest, TheClipTextureIsOpaqueInsideItsOuterRing)
{
    Texture2D* texture = GetGUIClipTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetGUIClipTexture(), texture);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetDataHeight(), 16);
    EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::Alpha8);
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(texture->GetFilterMode(), 0);
    EXPECT_EQ(texture->GetWrapMode(), 1);
    EXPECT_EQ(texture->GetHideFlags(), 13u);
    const uint8_t* texels = texture->GetImageData();
    ASSERT_NE(texels, nullptr);
    // Zero on the ring (column or row 0 or 15), 255 from 1 to 14. Rows are 16 bytes apart: (7, 8)
    // is texel 8 * 16 + 7 = 135.
    const struct {
        int x, y;
        uint8_t value;
    } cases[] = {{0, 0, 0}, {15, 7, 0}, {7, 0, 0}, {3, 15, 0}, {1, 1, 255}, {14, 14, 255}, {7, 8, 255}};
    for (const auto& row : cases)
        EXPECT_EQ(texels[row.y * 16 + row.x], row.value) << row.x << ", " << row.y;
}

TEST_F(GUIResourcesTest, TheMaterialsComeFromTheBuiltInShadersAndPublishTheClipTexture)
{
    // The failed request must not be remembered: once the shaders are added, the same call has to
    // give a material.
    EXPECT_EQ(GetGUIClipMaterial(), nullptr);
    AddGUIShaders();
    const struct {
        Material* (*get)();
        const char* shader;
    } cases[] = {{GetGUIBlitMaterial, "Internal-GUITextureBlit.shader"},
                 {GetGUIClipMaterial, "Internal-GUITextureClip.shader"},
                 {GetGUIClipTextMaterial, "Internal-GUITextureClipText.shader"}};
    for (const auto& row : cases) {
        Material* material = row.get();
        ASSERT_NE(material, nullptr) << row.shader;
        EXPECT_EQ(material->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, row.shader));
        EXPECT_TRUE(material->GetShader()->IsSupported()) << row.shader << console.Text();
        EXPECT_EQ(material->GetHideFlags(), 13u);
        EXPECT_EQ(row.get(), material);
    }
    const Tintscript::PropertySheet::TextureEntry* entry =
        Tintscript::GlobalShaderPropertySheet().FindTextureEntry(ShaderPropertyID::FromName("_GUIClipTexture"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record.texture, GetGUIClipTexture()->GetTextureID());
    EXPECT_EQ(entry->record.matrixPropertyID, ShaderPropertyID::FromName("_GUIClipTextureMatrix"));
    EXPECT_EQ(entry->record.texGenMode, 3);
}

TEST_F(GUIResourcesTest, StylesFallBackToTheDefaultFontThenToTheBuiltInOne)
{
    Font* builtin = MakeBuiltinFont();
    Font* chosen = MakeFont();
    Font* own = MakeFont();
    GUIStyle style;
    EXPECT_EQ(GetStyleFont(style), builtin);
    SetDefaultFont(chosen);
    EXPECT_EQ(GetStyleFont(style), chosen);
    // The style stores an ID and not a pointer, so a destroyed font simply fails to resolve and
    // the lookup falls to the next step.
    style.font = own->GetInstanceID();
    EXPECT_EQ(GetStyleFont(style), own);
    // A destroyed font no longer resolves.
    made.erase(std::find(made.begin(), made.end(), own));
    DestroyObjectAndFree(own);
    EXPECT_EQ(GetStyleFont(style), chosen);
    // Also takes back the global default, which would otherwise still name this test's font
    // afterwards.
    SetDefaultFont(nullptr);
    EXPECT_EQ(GetStyleFont(style), builtin);
    EXPECT_EQ(console.Count("Couldn't load default font"), 0u);
}

TEST_F(GUIResourcesTest, AMissingBuiltInFontIsLoggedAndGivesNoFont)
{
    const GUIStyle style;
    EXPECT_EQ(GetStyleFont(style), nullptr);
    EXPECT_EQ(console.Count("Couldn't load default font or font material!"), 1u);
    EXPECT_NE(console.Text().find("Line: 355"), std::string::npos);
}

TEST_F(GUIResourcesTest, TextDrawsThroughTheClipTextMaterialPlacedInTheRectangle)
{
    AddGUIShaders();
    Font* font = MakeFont();
    auto* glyphs = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    made.push_back(glyphs);
    ASSERT_TRUE(glyphs->InitTexture(16, 16, TextureFormat::Alpha8, 0, 1));
    font->SetTexture(glyphs);
    GUIStyle style;
    style.font = font->GetInstanceID();
    CachedTextMesh* text = GetCachedTextMesh(TextBuffer("Go"), font, 4, kLineAlignmentOfAnchor, false, true,
                                             ColorRGBA32(255, 255, 255, 255), 0, 0.0f, 4.0f, 1.0f, 0);
    ASSERT_NE(text, nullptr);
    // Both matrices differ from the identity, so the loop below can tell that drawing restored
    // them.
    Matrix4x4f world, view;
    device.SetWorldMatrix(world.MakeTranslation(Vector3f(1, 2, 3)));
    device.SetViewMatrix(view.MakeScale(Vector3f(2, 2, 2)));

    const Rectf rect(10, 20, 100, 40);
    DrawGUIText(style, rect, *text, ColorRGBA(1, 0.5f, 0.25f, 0.75f));
    ASSERT_EQ(device.chunks.views.size(), 1u);
    const Vector2f offset = text->GetAnchorOffset(rect);
    const Matrix4x4f& placed = device.chunks.views[0];
    // The text's view replaces the 2x view instead of being multiplied with it: the scale is 1 and
    // the translation is the anchor offset.
    EXPECT_EQ(placed.Get(0, 3), offset.x);
    EXPECT_EQ(placed.Get(1, 3), offset.y);
    EXPECT_EQ(placed.Get(0, 0), 1.0f);
    EXPECT_GT(offset.x, rect.x);  // centred in the middle row
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(device.GetViewMatrix()[i], view[i]) << i;
        EXPECT_EQ(device.GetWorldMatrix()[i], world[i]) << i;
    }
    Material* material = GetGUIClipTextMaterial();
    const Vector4f* color = material->GetPropertySheet()->GetVector(ShaderPropertyID::FromName("_Color"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(*color, Vector4f(1, 0.5f, 0.25f, 0.75f));
    EXPECT_EQ(material->GetTextureProperty("_MainTex"), glyphs);
}

TEST_F(GUIResourcesTest, WithoutTheSkinObjectThereIsNoDefaultSkin)
{
    EXPECT_EQ(GetDefaultSkin(), nullptr);
}

}  // namespace
