/*
 * Checks the placement, geometry and material data of GUI images by comparing recorded vertices
 * and indices with hand-computed numbers. A test builds an element or a texture through the
 * fixture, then calls RenderGUIElement or DrawGUITexture, and the capturing device keeps one
 * vertex list and one index list for each draw. Columns reduces such a list to its distinct
 * coordinates, so a quad shows two values and a bordered grid four. The rectangle and property
 * sheet tests ask the element directly and need no draw. Captured draws pile up in the device, so
 * a test that draws repeatedly has to clear them before it reads entry 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/text/GUITexture.h"
#include "Runtime/textures/Texture2D.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "shading/ShaderAssetFixture.h"
#include "text/GUITestSupport.h"

namespace {

// The built-in GUI texture shader at its place in the default resources,
// drawn through a capturing device.
class GUITextureTest : public ShaderAssetTest {
protected:
    // The base fixture and the device member are already built when this body runs, so the shader
    // is registered with the capturing device in existence.
    GUITextureTest() { AddBuiltinShader(9002, GUITextureShaderText()); }

    // Position and scale are fractions of the camera rectangle, not pixels: position 0.5 with
    // scale 0.5 on a 100 pixel side covers 25 to 75.
    GUITexture* MakeElement(Vector3f position, Vector3f scale)
    {
        GameObject* go = MakeGameObject("image", false);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(scale);
        return static_cast<GUITexture*>(AddComponentByName(*go, "GUITexture"));
    }
    // A width of 0 skips InitTexture and gives a texture without a size, which the border tests
    // need. The check inside is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    static Texture2D* MakeTexture(int width, int height)
    {
        auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
        if (width > 0)
            EXPECT_TRUE(texture->InitTexture(width, height, 5, 0));
        return texture;
    }
    // The distinct values of one coordinate of a draw's vertices, ascending.
    std::vector<float> Columns(size_t draw, float GUITextureVertex::* member = nullptr) const
    {
        // Values are compared exactly, without a tolerance. That works because the vertices of one
        // grid column carry the same float, so the 16 vertices of a bordered draw shrink to 4
        // entries.
        std::vector<float> values;
        for (const GUITextureVertex& vertex : device.chunks.vertices[draw]) {
            // A null member pointer selects position.x; the texture coordinates are chosen by
            // passing their member instead.
            const float value = member != nullptr ? vertex.*member : vertex.position.x;
            if (std::find(values.begin(), values.end(), value) == values.end())
                values.push_back(value);
        }
        std::sort(values.begin(), values.end());
        return values;
    }

    GUICaptureDevice device;
};

using Floats = std::vector<float>;

TEST_F(GUITextureTest, FieldsDefaultsAndResetFollowTheTable)
{
    GUITexture* element = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    TypeTree tree;
    BuildTypeTree(*element, tree, 0);
    const struct {
        const char* name;
        const char* type;
        int32_t metaFlags;
    } rows[] = {{"m_Texture", "PPtr<Texture>", 0x800}, {"m_Color", "ColorRGBA", 0x800},
                {"m_PixelInset", "Rectf", 0},          {"m_LeftBorder", "int", 0},
                {"m_RightBorder", "int", 0},           {"m_TopBorder", "int", 0},
                {"m_BottomBorder", "int", 0}};
    ASSERT_GE(tree.m_Children.size(), std::size(rows));
    // The seven rows are matched against the last children of the tree, since fields of the base
    // classes come before them. The size check above keeps this step back from leaving the list.
    auto child = std::prev(tree.m_Children.end(), static_cast<long>(std::size(rows)));
    for (const auto& row : rows) {
        EXPECT_EQ(child->m_Name, row.name);
        EXPECT_EQ(child->m_Type, row.type);
        // The alignment bits depend on the layout around a field, so they are masked out and only
        // the remaining flags are compared.
        EXPECT_EQ(child->m_MetaFlag & ~(kMetaAlignAfter | kMetaAnyChildAligns), row.metaFlags) << row.name;
        ++child;
    }
    EXPECT_EQ(element->GetColor(), ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(element->GetPixelInset(), Rectf());
    EXPECT_EQ(element->GetLeftBorder() + element->GetRightBorder() + element->GetTopBorder() +
                  element->GetBottomBorder(),
              0);

    // This element is created directly, without a game object or a component being added, and must
    // still start with no texture and an empty inset.
    auto* fresh = CreateSceneObject<GUITexture>(ClassIDs::GUITexture);
    EXPECT_EQ(fresh->GetTexture(), nullptr);
    EXPECT_EQ(fresh->GetPixelInset(), Rectf());
}

TEST_F(GUITextureTest, ScreenRectsComeFromPositionScaleAndInset)
{
    // The left edge is position * camera width + inset x - half the scaled width, and the width is
    // scale * camera width + inset width; y works alike. The last case gives 0 + 5 - 50 = -45 for
    // x, 0 + 10 - 50 = -40 for y, and a size of 100.
    const struct {
        Vector3f position, scale;
        Rectf inset, expected;
    } cases[] = {
        {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 1}, Rectf(), Rectf(25, 25, 50, 50)},
        // No scale: the inset alone, about the position.
        {{0.5f, 0.5f, 0}, {0, 0, 1}, Rectf(-32, -32, 64, 64), Rectf(18, 18, 64, 64)},
        {{0, 0, 0}, {1, 1, 1}, Rectf(5, 10, 0, 0), Rectf(-45, -40, 100, 100)},
    };
    for (const auto& c : cases) {
        GUITexture* element = MakeElement(c.position, c.scale);
        element->SetPixelInset(c.inset);
        EXPECT_EQ(element->GetScreenRect(Rectf(0, 0, 100, 100)), c.expected) << c.expected.x;
    }
}


// The rectangle is kept between calls: each step changes one thing it hangs
// on (the element's transform, an ancestor's, the parent link, the inset, the
// camera rectangle) and the next call must see it.
TEST_F(GUITextureTest, TheKeptScreenRectFollowsEachChangeItHangsOn)
{
    GameObject* parentObject = MakeGameObject("parent", false);
    Transform* parent = parentObject->GetTransform();
    // With the parent at scale 1 the first expected rectangle is the same as for an element
    // without a parent.
    parent->SetLocalScale(Vector3f(1, 1, 1));
    GUITexture* element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 1));
    Transform* own = element->GetGameObject().GetTransform();
    ASSERT_TRUE(own->SetParent(parent, SetParentMode::KeepLocal));
    // The steps build on each other, so their order matters. After the parent moves, the world x
    // is 0.5 + 0.25 = 0.75, and 75 - 25 = 50. Doubling the parent's scale makes it 0.5 + 2 * 0.25
    // = 1 with a width of 100, so x stays at 100 - 50 = 50. Unlinking with KeepLocal returns to
    // position 0.25 and scale 0.5.
    const struct {
        const char* step;
        std::function<void()> change;
        Rectf camera, expected;
    } steps[] = {
        {"first call", [] {}, Rectf(0, 0, 100, 100), Rectf(25, 25, 50, 50)},
        {"unchanged", [] {}, Rectf(0, 0, 100, 100), Rectf(25, 25, 50, 50)},
        {"own position", [&] { own->SetLocalPosition(Vector3f(0.25f, 0.25f, 0)); }, Rectf(0, 0, 100, 100),
         Rectf(0, 0, 50, 50)},
        {"parent position", [&] { parent->SetLocalPosition(Vector3f(0.5f, 0, 0)); }, Rectf(0, 0, 100, 100),
         Rectf(50, 0, 50, 50)},
        {"parent scale", [&] { parent->SetLocalScale(Vector3f(2, 2, 1)); }, Rectf(0, 0, 100, 100),
         Rectf(50, 0, 100, 100)},
        {"inset", [&] { element->SetPixelInset(Rectf(5, 10, 0, 0)); }, Rectf(0, 0, 100, 100),
         Rectf(55, 10, 100, 100)},
        {"camera rectangle", [] {}, Rectf(0, 0, 200, 100), Rectf(105, 10, 200, 100)},
        {"parent link", [&] { own->SetParent(nullptr, SetParentMode::KeepLocal); }, Rectf(0, 0, 200, 100),
         Rectf(5, 10, 100, 50)},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(element->GetScreenRect(s.camera), s.expected) << s.step;
        // The hit test must follow the same change. It is asked at the rectangle's lower-left
        // corner, which counts as inside.
        EXPECT_TRUE(element->HitTest(s.expected.x, s.expected.y, s.camera)) << s.step;
    }
}
TEST_F(GUITextureTest, BordersKeepTheirPixelsWhileTheMiddleStretches)
{
    // With a scale of 0 the inset alone is the rectangle: x from 20 to 220 and y from 30 to 130.
    GUITexture* element = MakeElement(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    element->SetTexture(MakeTexture(64, 64));
    element->SetPixelInset(Rectf(20, 30, 200, 100));
    element->SetBorders(10, 10, 10, 10);
    element->RenderGUIElement(Rectf(0, 0, 300, 200));
    ASSERT_EQ(device.chunks.vertices.size(), 1u);
    // Borders cut the image into 3 x 3 cells: 4 x 4 shared vertices, and 9 cells * 2 triangles * 3
    // = 54 indices.
    ASSERT_EQ(device.chunks.vertices[0].size(), 16u);
    EXPECT_EQ(device.chunks.indices[0].size(), 54u);
    EXPECT_EQ(Columns(0), (Floats{20, 30, 210, 220}));
    // The inner texture coordinates come from the border in texels over the texture width, 10 / 64
    // and 54 / 64, however wide the rectangle is.
    EXPECT_EQ(Columns(0, &GUITextureVertex::u), (Floats{0, 10.0f / 64, 1 - 10.0f / 64, 1}));
    // Vertices run row by row from the bottom, so the vertex of a row and column is at 4 * row +
    // column.
    EXPECT_EQ(device.chunks.vertices[0][4].position.y, 40.0f);  // row 1: the bottom border
    EXPECT_EQ(device.chunks.vertices[0][8].position.y, 120.0f); // row 2: below the top border
    EXPECT_EQ(device.chunks.vertices[0][15].position.y, 130.0f);
    // The first cell's triangles.
    EXPECT_EQ(std::vector<uint16_t>(device.chunks.indices[0].begin(), device.chunks.indices[0].begin() + 6),
              (std::vector<uint16_t>{0, 4, 1, 1, 4, 5}));
    EXPECT_EQ(device.chunks.vertices[0][0].color, ConvertColorToRGBA32(element->GetColor()).rgba);
}

TEST_F(GUITextureTest, NothingIsDrawnWithoutATextureAndASizelessOneHasNoBorders)
{
    GUITexture* element = MakeElement(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 1));
    // The borders are set before there is a texture, so the first draw shows that they do not
    // cause geometry by themselves.
    element->SetBorders(4, 4, 4, 4);
    element->RenderGUIElement(Rectf(0, 0, 100, 100));
    EXPECT_TRUE(device.chunks.vertices.empty());

    element->SetTexture(MakeTexture(0, 0));
    element->RenderGUIElement(Rectf(0, 0, 100, 100));
    ASSERT_EQ(device.chunks.vertices.size(), 1u);
    // Two distinct columns mean a plain quad in spite of the borders of 4. Dividing a border by a
    // width of 0 would give infinite coordinates, which the loop below rules out.
    EXPECT_EQ(Columns(0), (Floats{25, 75}));
    for (const GUITextureVertex& vertex : device.chunks.vertices[0])
        EXPECT_TRUE(std::isfinite(vertex.u) && std::isfinite(vertex.v));
}

TEST_F(GUITextureTest, ColourAndTextureChangesRebuildTheSheetAtOnce)
{
    GUITexture* element = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // There is no sheet until a texture is set.
    EXPECT_EQ(element->GetPropertySheet(), nullptr);
    Texture2D* texture = MakeTexture(8, 8);
    element->SetTexture(texture);
    const Tintscript::PropertySheet* first = element->GetPropertySheet();
    ASSERT_NE(first, nullptr);
    const auto* entry = first->FindTextureEntry(ShaderPropertyID::FromName("_MainTex"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->record.texture, texture->GetTextureID());
    element->SetColor(ColorRGBA(1, 0, 0, 1));
    // The sheets are told apart by address. The old one is not read after SetColor, as its
    // lifetime is not guaranteed past the rebuild.
    EXPECT_NE(element->GetPropertySheet(), first);
}

TEST_F(GUITextureTest, TexturesStoredPaddedSampleOnlyTheirImage)
{
    // Without support for other sizes the device stores 48 x 24 as 64 x 32.
    const int32_t mainTex = ShaderPropertyID::FromName("_MainTex");
    // The scale is the image size over the stored size: 48 / 64 and 24 / 32 are both 0.75. A size
    // that is already a power of two keeps a scale of 1.
    const struct {
        int width, height;
        Vector4f scaleOffset;
    } cases[] = {
        {48, 24, Vector4f(0.75f, 0.75f, 0, 0)},
        {64, 32, Vector4f(1, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        Texture2D* texture = MakeTexture(c.width, c.height);
        GUITexture* element = MakeElement(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        element->SetTexture(texture);
        ASSERT_NE(element->GetPropertySheet(), nullptr);
        EXPECT_EQ(*element->GetPropertySheet()->FindTextureEntry(mainTex)->scaleOffset, c.scaleOffset) << c.width;
        // A null material selects the shared one. The draw puts the texture and its scale on that
        // material, so the check below has to follow the draw; the element's own sheet above is a
        // separate path to the same numbers.
        DrawGUITexture(Rectf(0, 0, 10, 10), texture, ColorRGBA32(255, 255, 255, 255), nullptr);
        EXPECT_EQ(*GetGUITextureMaterial()->GetPropertySheet()->FindTextureEntry(mainTex)->scaleOffset,
                  c.scaleOffset)
            << c.width;
    }
}

TEST_F(GUITextureTest, DrawGUITextureUsesAQuadOrAGridAndTheSharedMaterial)
{
    Texture2D* square = MakeTexture(16, 16);
    Texture2D* sizeless = MakeTexture(0, 0);
    // A single nonzero border is enough to switch from the quad to the full grid, even with the
    // other three at 0.
    const struct {
        Texture2D* texture;
        int left, top;
        size_t vertices, indices;
    } cases[] = {
        {square, 0, 0, 4, 6},
        {square, 2, 0, 16, 54},
        {square, 0, 3, 16, 54},
        {sizeless, 2, 3, 4, 6},  // border uvs would divide by 0
    };
    for (const auto& c : cases) {
        // Without clearing, entry 0 would still be the geometry of the first case.
        device.chunks.vertices.clear();
        device.chunks.indices.clear();
        DrawGUITexture(Rectf(0, 0, 40, 20), c.texture, c.left, 0, c.top, 0, ColorRGBA32(255, 255, 255, 255), nullptr);
        ASSERT_EQ(device.chunks.vertices.size(), 1u) << c.left << c.top;
        EXPECT_EQ(device.chunks.vertices[0].size(), c.vertices);
        EXPECT_EQ(device.chunks.indices[0].size(), c.indices);
    }
    Material* shared = GetGUITextureMaterial();
    ASSERT_NE(shared, nullptr);
    // The shared material's shader is the one the fixture put into the built-in resources, found
    // here by name.
    EXPECT_EQ(shared->GetShader(), BuiltinResourcesInstance().Get(ClassIDs::Shader, "Internal-GUITexture.shader"));
    EXPECT_EQ(shared->GetHideFlags(), 13u);
    // The shared material keeps the texture of the last draw, so this expectation depends on the
    // sizeless case standing last in the table.
    EXPECT_EQ(shared->GetTextureProperty("_MainTex"), sizeless);
}

}  // namespace
