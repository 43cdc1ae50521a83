/*
 * Checks how a GUI text chooses its font and material, measures itself and places its glyphs. The
 * fixture supplies the window, a time manager and a device that keeps the vertices and view matrix
 * of each draw. Tests set up an element, then compare its screen rectangle with the corners it
 * really drew, or with the bounds of the cached mesh for the same settings. The mesh cache, the
 * manager slot and the camera registry are global, so the fixture clears the first two after each
 * test and reuses the third.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ConsoleCapture.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextMeshCache.h"
#include "shading/ShaderAssetFixture.h"
#include "text/GUITestSupport.h"
#include "text/TextLayoutTestSupport.h"

namespace {

// A 100 x 100 window; fonts and materials made here, the built-in font at
// its place in the default resources when asked for.
class GUITextTest : public ShaderAssetTest {
protected:
    GUITextTest()
    {
        // The registry may remain from an earlier test, so it is created only when there is none;
        // the window size is set every time.
        if (CurrentCameraRegistry() == nullptr)
            CreateCameraRegistry();
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, 100, 100));
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    }
    ~GUITextTest() override
    {
        // Cached meshes would otherwise reach the next test, and the empty text test expects a
        // count of 0. This body runs before the device member is destroyed, so the capture device
        // is still installed while the cache empties.
        TextMeshCache::Clear();
        SetManagerSlot(kTimeManagerSlot, nullptr);
    }

    GUIText* MakeElement(Vector3f position, const char* text)
    {
        GameObject* go = MakeGameObject("label", false);
        go->GetTransform()->Reset();
        // The position is in viewport units: 0.5 becomes pixel 50 in this window.
        go->GetTransform()->SetLocalPosition(position);
        auto* element = static_cast<GUIText*>(AddComponentByName(*go, "GUIText"));
        element->SetText(text);
        return element;
    }
    Material* MakeMaterial()
    {
        Shader* shader = AddShader(R"(Shader "Text" { SubShader { Pass { } } })", true);
        return Material::NewFromShader(shader, 0);
    }
    // A null material makes a font without one, as the fallback tests need. The ID matters only
    // for the built-in font, which has to sit at a fixed place.
    Font* MakeFont(Material* material, InstanceID id = 0)
    {
        auto* font = static_cast<Font*>(
            Object::CreateByClassID(ClassIDs::Font, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        font->Reset();
        BitmapTextFont::Fill(*font);
        font->SetMaterial(material);
        return font;
    }
    Font* MakeBuiltinFont(Material* material)
    {
        // Registers the font under the ID that the default resources path and local ID map to, so
        // the element's search for the built-in font finds this object.
        return MakeFont(material, persistentManager.InstanceIDForPathAndLocalID(
                                      BuiltinResourceTable::kDefaultResourcesPath, 10102));
    }
    // The cache entry the element's settings look up.
    static const CachedTextMesh* EntryOf(const GUIText& element, Font* font)
    {
        // Each setting is part of the lookup, so call this after the setters. A changed anchor or
        // text leads to another entry, and a mesh fetched earlier no longer describes the element.
        return GetCachedTextMesh(TextBuffer(element.GetText().c_str()), font, element.GetAnchor(),
                                 element.GetAlignment(), element.GetRichText(), element.GetPixelCorrect(),
                                 element.GetColor(), 0, 0.0f, element.GetTabSize(), element.GetLineSpacing(), 0);
    }

    GUICaptureDevice device;
};

TEST_F(GUITextTest, FieldsFollowTheTableWithTypeTreeVersionThree)
{
    GUIText* element = MakeElement(Vector3f(0, 0, 0), "");
    TypeTree tree;
    BuildTypeTree(*element, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    const struct {
        const char* name;
        const char* type;
        int32_t metaFlags;
    } rows[] = {{"m_Text", "string", 0x800},     {"m_Anchor", "SInt16", 0x800},   {"m_Alignment", "SInt16", 0x800},
                {"m_PixelOffset", "Vector2f", 0}, {"m_LineSpacing", "float", 0},   {"m_TabSize", "float", 0},
                {"m_Font", "PPtr<Font>", 0},      {"m_Material", "PPtr<Material>", 0},
                {"m_FontSize", "int", 0},         {"m_FontStyle", "int", 0},       {"m_Color", "ColorRGBA", 0},
                {"m_PixelCorrect", "bool", 0},    {"m_RichText", "bool", 0}};
    // Guards the step back from the end below, which would leave the list if it had fewer children
    // than rows.
    ASSERT_GE(tree.m_Children.size(), std::size(rows));
    // Fields of the base classes come first in the tree, so the rows are matched against its last
    // 13 children.
    auto child = std::prev(tree.m_Children.end(), static_cast<long>(std::size(rows)));
    for (const auto& row : rows) {
        EXPECT_EQ(child->m_Name, row.name);
        EXPECT_EQ(child->m_Type, row.type) << row.name;
        // The two alignment bits are masked out, so a row lists only the other flags of its field.
        EXPECT_EQ(child->m_MetaFlag & ~(kMetaAlignAfter | kMetaAnyChildAligns), row.metaFlags) << row.name;
        ++child;
    }
    // The remaining checks cover the defaults of an element on which nothing but an empty text was
    // set.
    EXPECT_TRUE(element->GetPixelCorrect());
    EXPECT_TRUE(element->GetRichText());
    EXPECT_EQ(element->GetColor(), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(element->GetTabSize(), 4.0f);
    EXPECT_EQ(element->GetLineSpacing(), 1.0f);
}

TEST_F(GUITextTest, FontAndMaterialFallBackToTheFontsAndTheBuiltInOnes)
{
    // Three separate materials, so the pointer returned tells which step of the fallback supplied
    // it.
    Material* own = MakeMaterial();
    Material* fontMaterial = MakeMaterial();
    Material* builtinMaterial = MakeMaterial();
    Font* font = MakeFont(fontMaterial);
    Font* bare = MakeFont(nullptr);
    Font* builtin = MakeBuiltinFont(builtinMaterial);
    // Font and material fall back separately. The element's own material wins, then that of the
    // font in use, then that of the built-in font, so the bare font is kept while its material
    // comes from elsewhere.
    const struct {
        Font* font;
        Material* material;
        Font* expectedFont;
        Material* expectedMaterial;
    } cases[] = {
        {font, own, font, own},
        {font, nullptr, font, fontMaterial},
        {bare, nullptr, bare, builtinMaterial},  // a font without material: the built-in font's
        {nullptr, own, builtin, own},
        {nullptr, nullptr, builtin, builtinMaterial},
    };
    GUIText* element = MakeElement(Vector3f(0, 0, 0), "a");
    for (const auto& c : cases) {
        // Both are set in each case, null included, so nothing carries over from the case before
        // on this shared element.
        element->SetFont(c.font);
        element->SetMaterial(c.material);
        const GUIText::FontAndMaterial use = element->GetFontAndMaterial();
        EXPECT_EQ(use.font, c.expectedFont);
        EXPECT_EQ(use.material, c.expectedMaterial);
    }
}

TEST_F(GUITextTest, AMissingBuiltInFontOrMaterialIsReportedOnceAndNothingIsUsed)
{
    ConsoleCapture console;
    GUIText* element = MakeElement(Vector3f(0, 0, 0), "a");
    // No built-in font is registered yet. Two lookups run before the count, so a count of 1 shows
    // that the second one stayed silent.
    EXPECT_EQ(element->GetFontAndMaterial().font, nullptr);
    EXPECT_EQ(element->GetFontAndMaterial().material, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Couldn't load default font!"), 1u);
    EXPECT_EQ(element->GetScreenRect(Rectf(0, 0, 100, 100)), Rectf());
    element->RenderGUIElement(Rectf(0, 0, 100, 100));
    EXPECT_TRUE(device.chunks.vertices.empty());

    // Now the font is found but has no material. Neither is returned then, so a caller never gets
    // a font it cannot draw with.
    MakeBuiltinFont(nullptr);
    EXPECT_EQ(element->GetFontAndMaterial().material, nullptr);
    EXPECT_EQ(element->GetFontAndMaterial().font, nullptr);
    EXPECT_EQ(ConsoleCapture::Count("Couldn't load default font material!"), 1u);
}

TEST_F(GUITextTest, PixelCorrectTextIsPlacedByAnchorAndPixelOffset)
{
    Font* font = MakeFont(MakeMaterial());
    GUIText* element = MakeElement(Vector3f(0.5f, 0.5f, 0), "Orvane");
    element->SetFont(font);
    element->SetAnchor(4);
    // The anchor and font have to be set before this lookup. The sizes are copied at once, so they
    // do not depend on the entry staying in the cache.
    const Rectf& bounds = EntryOf(*element, font)->GetBounds();
    const float w = bounds.width, h = bounds.height;
    // Centred on the window to the pixel.
    const Rectf centred = element->GetScreenRect(Rectf(0, 0, 100, 100));
    EXPECT_EQ(centred.width, w);
    EXPECT_EQ(centred.height, h);
    // Half a pixel of slack allows for the snapping: a width of 35 would start at 32.5, and moving
    // that to 32 or 33 puts the centre at 49.5 or 50.5.
    EXPECT_NEAR(centred.x + w / 2, 50.0f, 0.5f);
    EXPECT_NEAR(centred.y + h / 2, 50.0f, 0.5f);
    EXPECT_EQ(centred.x, std::floor(centred.x));

    element->SetPixelOffset(Vector2f(10, -5));
    const Rectf moved = element->GetScreenRect(Rectf(0, 0, 100, 100));
    // The offset is in whole pixels with y pointing up, so -5 moves the text down.
    EXPECT_EQ(moved.x, centred.x + 10);
    EXPECT_EQ(moved.y, centred.y - 5);

    // Upper left: the text hangs below its point.
    element->SetAnchor(0);
    element->SetPixelOffset(Vector2f(0, 0));
    // The rectangle is measured from its bottom edge, so a top at pixel 50 gives y = 50 - height.
    // The empty camera rectangle makes no difference: the 50 comes from the window.
    EXPECT_EQ(element->GetScreenRect(Rectf()), Rectf(50, 50 - EntryOf(*element, font)->GetBounds().height,
                                                      EntryOf(*element, font)->GetBounds().width,
                                                      EntryOf(*element, font)->GetBounds().height));
}

// The drawn glyph corners, through the view matrix of the draw, without the
// collapsed quad that ends the text.
std::vector<Vector3f> PlacedCorners(const GUICaptureDevice& device)
{
    std::vector<Vector3f> placed;
    // The capture stores one view matrix per draw, so both lists share the same index.
    for (size_t draw = 0; draw < device.chunks.vertices.size(); ++draw)
        for (const GUITextureVertex& vertex : device.chunks.vertices[draw])
            placed.push_back(device.chunks.views[draw].MultiplyPoint3(vertex.position));
    // Only the last four corners overall are dropped, which fits a single text in the capture.
    // Seven quads for a six letter word leave 24 corners.
    if (placed.size() >= 4)
        placed.resize(placed.size() - 4);
    return placed;
}

TEST_F(GUITextTest, PixelCorrectGlyphsLandInsideTheScreenRectInWholePixels)
{
    Font* font = MakeFont(MakeMaterial());
    GUIText* element = MakeElement(Vector3f(0.5f, 0.5f, 0), "Orvane");
    element->SetFont(font);
    element->SetAnchor(4);
    element->SetPixelOffset(Vector2f(10, -5));
    element->RenderGUIElement(Rectf(0, 0, 100, 100));
    const Rectf rect = element->GetScreenRect(Rectf(0, 0, 100, 100));
    const std::vector<Vector3f> corners = PlacedCorners(device);
    ASSERT_EQ(corners.size(), 4u * 6u);
    // Start values far outside the window, so the first corner replaces all four.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const Vector3f& corner : corners) {
        // Each corner has to fall on a whole pixel after the view matrix is applied, not only the
        // origin of the text.
        EXPECT_EQ(corner.x, std::floor(corner.x));
        EXPECT_EQ(corner.y, std::floor(corner.y));
        left = std::min(left, corner.x), right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y), top = std::max(top, corner.y);
    }
    // Six glyphs 5 wide on advances of 6; 10 high under the line's top.
    EXPECT_EQ(left, rect.x);
    // The last glyph starts five advances along and is 5 wide: 5 * 6 + 5 = 35 pixels from the left
    // edge.
    EXPECT_EQ(right, rect.x + 5 * BitmapTextFont::kAdvance + 5);
    EXPECT_GE(bottom, rect.y - 1);
    EXPECT_LE(top, rect.y + rect.height + 1);
    // Exactly one glyph height, so all six glyphs stand on the same line.
    EXPECT_EQ(top - bottom, 10.0f);
    // The window centre moved by the pixel offset: 50 + 10 = 60 across and 50 - 5 = 45 up.
    EXPECT_NEAR(rect.x + rect.width / 2, 60.0f, 0.5f);
    EXPECT_NEAR(rect.y + rect.height / 2, 45.0f, 0.5f);
}

TEST_F(GUITextTest, ViewportTextScalesTextUnitsByTheTransformAndThePixelScale)
{
    Font* font = MakeFont(MakeMaterial());
    // Fixed at 1 so that the factor of 0.05 expected below holds; the size of text that is not
    // pixel correct depends on this scale.
    font->SetPixelScale(1.0f);
    GUIText* element = MakeElement(Vector3f(0.25f, 0.75f, 0), "ii");
    element->SetFont(font);
    element->SetPixelCorrect(false);
    element->RenderGUIElement(Rectf(0, 0, 100, 100));
    const std::vector<Vector3f> corners = PlacedCorners(device);
    // Two glyphs of four corners each. Their positions stay in viewport units here, so the left
    // edge is 0.25 and not pixel 25.
    ASSERT_EQ(corners.size(), 8u);
    // Upper left at the position; 0.05 viewport units per text unit, y up.
    float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f;
    for (const Vector3f& corner : corners) {
        left = std::min(left, corner.x), right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y), top = std::max(top, corner.y);
    }
    EXPECT_FLOAT_EQ(left, 0.25f);
    // The second glyph starts one narrow advance along and is 2 wide, so the text spans that
    // advance plus 2 text units.
    EXPECT_FLOAT_EQ(right - left, 0.05f * (BitmapTextFont::kNarrowAdvance + 2));
    // Ten text units at 0.05 each make half the height of the viewport.
    EXPECT_FLOAT_EQ(top - bottom, 0.05f * 10);
    // The text may not rise above its position; the small margin covers float rounding.
    EXPECT_LE(top, 0.75f + 1e-6f);
}

TEST_F(GUITextTest, EmptyTextMeasuresNothingAndDrawsNothing)
{
    // With a usable font and material in place, the empty results can come only from the empty
    // text.
    MakeBuiltinFont(MakeMaterial());
    GUIText* element = MakeElement(Vector3f(0.5f, 0.5f, 0), "");
    EXPECT_EQ(element->GetScreenRect(Rectf(0, 0, 100, 100)), Rectf(0, 0, 0, 0));
    element->RenderGUIElement(Rectf(0, 0, 100, 100));
    EXPECT_TRUE(device.chunks.vertices.empty());
    // Empty text must not leave an entry in the cache either.
    EXPECT_EQ(TextMeshCache::EntryCount(), 0);
}

}  // namespace
