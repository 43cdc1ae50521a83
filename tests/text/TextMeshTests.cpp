/*
 * Checks the text mesh component from its stored fields up to the geometry it generates. The first
 * fixture covers defaults, the type tree, the byte stream and the life of the component's own
 * mesh. The second derives from it and adds a font with one glyph of known size, so that vertex
 * positions can be worked out by hand. Its tests set a text, which regenerates the mesh, and then
 * read vertices, bounds or texture coordinates back from that mesh. Where something other than the
 * text changes, they either call ApplyToMesh or rely on the font to trigger the rebuild.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "Runtime/core/math/AABB.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/text/TextMesh.h"
#include "tests/shading/ObjectStream.h"
#include "tests/text/TextLayoutTestSupport.h"

// The component on its own: fields, their files, its mesh.
class TextMeshFieldsTest : public TextLayoutTest {
protected:
    // Reset runs before the component is handed out, so tests start from the restored layout
    // fields. The component is also entered in made, so a test that destroys its text mesh itself
    // must not create it here.
    TextMesh* MakeTextMesh()
    {
        auto* textMesh = CreateSceneObject<TextMesh>(ClassIDs::TextMesh);
        textMesh->Reset();
        made.push_back(textMesh);
        return textMesh;
    }
};

TEST_F(TextMeshFieldsTest, ResetKeepsTextFontAndColourAndRestoresTheLayoutFields)
{
    TextMesh* textMesh = MakeTextMesh();
    EXPECT_EQ(textMesh->GetText(), "");
    EXPECT_EQ(textMesh->GetFontReference(), 0);
    EXPECT_TRUE(textMesh->GetRichText());
    EXPECT_EQ(textMesh->GetColor(), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(textMesh->GetTabSize(), 4.0f);

    // Each value set below differs from the one the component had or gets back from Reset, so a
    // kept field and a restored one can't be confused.
    Font* font = MakeFont();
    textMesh->SetFont(font);
    textMesh->SetText("kept");
    textMesh->SetColor(ColorRGBA32(1, 2, 3, 4));
    textMesh->SetFontSize(20);
    textMesh->SetRichText(false);
    textMesh->SetOffsetZ(3.0f);
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetLineSpacing(1.5f);
    textMesh->SetAnchor(8);
    textMesh->SetAlignment(2);
    textMesh->SetTabSize(8.0f);
    // Font size and rich text count as kept: the 20 and the false set above survive, while offset,
    // sizes, spacing, anchor and alignment go back.
    textMesh->Reset();

    EXPECT_EQ(textMesh->GetText(), "kept");
    EXPECT_EQ(textMesh->GetFontReference(), font->GetInstanceID());
    EXPECT_EQ(textMesh->GetColor(), ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(textMesh->GetFontSize(), 20);
    EXPECT_FALSE(textMesh->GetRichText());
    EXPECT_EQ(textMesh->GetOffsetZ(), 0.0f);
    EXPECT_EQ(textMesh->GetCharacterSize(), 1.0f);
    EXPECT_EQ(textMesh->GetLineSpacing(), 1.0f);
    EXPECT_EQ(textMesh->GetAnchor(), 0);
    EXPECT_EQ(textMesh->GetAlignment(), 0);
    EXPECT_EQ(textMesh->GetTabSize(), 4.0f);
}

TEST_F(TextMeshFieldsTest, TypeTreeIsVersionThreeWithTheFieldsInFileOrder)
{
    TextMesh* textMesh = MakeTextMesh();
    TypeTree tree;
    BuildTypeTree(*textMesh, tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "TextMesh");
    EXPECT_EQ(tree.m_Version, 3);

    struct Row {
        const char* name;
        const char* type;
        int32_t byteSize;
        bool alignsAfter;
    };
    // The order is the order in the stream. A byte size of -1 marks the string, whose length
    // varies. The two 2-byte fields together fill 4 bytes, so the tab size needs no padding,
    // whereas the 1-byte flag must align before the font reference.
    const std::vector<Row> rows = {
        {"m_GameObject", "PPtr<GameObject>", 8, false}, {"m_Text", "string", -1, false},
        {"m_OffsetZ", "float", 4, false},              {"m_CharacterSize", "float", 4, false},
        {"m_LineSpacing", "float", 4, false},          {"m_Anchor", "SInt16", 2, false},
        {"m_Alignment", "SInt16", 2, false},           {"m_TabSize", "float", 4, false},
        {"m_FontSize", "int", 4, false},               {"m_FontStyle", "int", 4, false},
        {"m_RichText", "bool", 1, true},               {"m_Font", "PPtr<Font>", 8, false},
        {"m_Color", "ColorRGBA", 4, false},
    };
    // The loop below advances child once per row without looking for the end, so the counts have
    // to match first.
    ASSERT_EQ(tree.m_Children.size(), rows.size());
    auto child = tree.m_Children.begin();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(child->m_Name.c_str()), row.name);
        EXPECT_EQ(std::string(child->m_Type.c_str()), row.type);
        EXPECT_EQ(child->m_ByteSize, row.byteSize);
        EXPECT_EQ((child->m_MetaFlag & kMetaAlignAfter) != 0, row.alignsAfter);
        ++child;
    }
    // The path descends with a dot into the colour, whose 4 bytes are a single unsigned integer
    // and not four channels.
    const TypeTree* rgba = FindTypeTreeChild(tree, "m_Color.rgba");
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(std::string(rgba->m_Type.c_str()), "unsigned int");
    // The text's characters are followed by padding to 4.
    EXPECT_NE(FindTypeTreeChild(tree, "m_Text")->m_MetaFlag & kMetaAnyChildAligns, 0);
}

TEST_F(TextMeshFieldsTest, StreamPadsTheTextAndTheFlagAndReadsBackEveryField)
{
    TextMesh* textMesh = MakeTextMesh();
    Font* font = MakeFont();
    textMesh->SetFont(font);
    textMesh->SetText("Hi!");
    textMesh->SetOffsetZ(0.5f);
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetLineSpacing(1.25f);
    textMesh->SetAnchor(4);
    textMesh->SetAlignment(1);
    textMesh->SetTabSize(2.0f);
    textMesh->SetFontSize(24);
    textMesh->SetFontStyle(3);
    textMesh->SetRichText(false);
    textMesh->SetColor(ColorRGBA32(10, 20, 30, 40));

    StreamBuilder expected;
    // The first reference is 0 because the component was never added to a game object. "Hi!" takes
    // 4 bytes of length, 3 characters and 1 byte of padding. The flag takes 1 byte and 3 of
    // padding, so with 8 bytes for each reference the stream is 60 bytes long.
    expected.Ref(0).Str("Hi!").F32(0.5f).F32(2.0f).F32(1.25f);
    expected.Value<int16_t>(4).Value<int16_t>(1).F32(2.0f).I32(24).I32(3).Value<uint8_t>(0).Align();
    expected.Ref(font->GetInstanceID()).U32(ColorRGBA32(10, 20, 30, 40).rgba);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*textMesh);
    EXPECT_EQ(bytes, expected.bytes);

    // Reading into a second component, which holds the defaults, shows that the values come from
    // the bytes and not from the object that wrote them.
    TextMesh* read = MakeTextMesh();
    ReadObjectBytes(*read, bytes);
    EXPECT_EQ(read->GetText(), "Hi!");
    EXPECT_EQ(read->GetOffsetZ(), 0.5f);
    EXPECT_EQ(read->GetCharacterSize(), 2.0f);
    EXPECT_EQ(read->GetLineSpacing(), 1.25f);
    EXPECT_EQ(read->GetAnchor(), 4);
    EXPECT_EQ(read->GetAlignment(), 1);
    EXPECT_EQ(read->GetTabSize(), 2.0f);
    EXPECT_EQ(read->GetFontSize(), 24);
    EXPECT_EQ(read->GetFontStyle(), 3);
    EXPECT_FALSE(read->GetRichText());
    EXPECT_EQ(read->GetFontReference(), font->GetInstanceID());
    EXPECT_EQ(read->GetColor(), ColorRGBA32(10, 20, 30, 40));
}

TEST_F(TextMeshFieldsTest, OwnMeshIsMadeOnceHiddenAndGoesWithTheComponent)
{
    // Created without MakeTextMesh because the test destroys the component itself; an entry in
    // made would be left pointing at a freed object.
    TextMesh* textMesh = CreateSceneObject<TextMesh>(ClassIDs::TextMesh);
    Mesh* mesh = textMesh->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(textMesh->GetMesh(), mesh);
    EXPECT_EQ(mesh->GetHideFlags(), 13u);
    // The ID is taken while the mesh exists. After the component is destroyed the pointer can't be
    // used, but the ID can still be looked up.
    const InstanceID id = mesh->GetInstanceID();
    DestroyObjectAndFree(textMesh);
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
}

// The component's mesh over a bitmap font whose glyphs fill their cell:
// "A" is 10 wide and 12 high, lines are 12 apart, one unit a pixel.
class TextMeshGeometryTest : public TextMeshFieldsTest {
protected:
    void SetUp() override
    {
        font = MakeFont();
        font->SetPixelScale(1.0f);
        font->SetLineSpacing(12.0f);
        CharacterInfo glyph;
        glyph.index = 'A';
        // The height is negative because the glyph hangs down from the top of its line while y
        // grows upward: it covers y from 0 to -12.
        glyph.vert = Rectf(0.0f, 0.0f, 10.0f, -12.0f);
        glyph.uv = Rectf(0.0f, 0.0f, 0.5f, 0.5f);
        glyph.width = 10.0f;
        font->GetCharacterRects().push_back(glyph);
        // The glyph was pushed straight into the list, so the lookup is rebuilt afterwards to
        // include it.
        font->RebuildCharacterLookup();
    }
    // The text is set last because changing it generates the mesh, which then already uses the
    // font, anchor and alignment. An empty string equals the text a new component has, so it
    // generates nothing and the caller must call ApplyToMesh.
    TextMesh* MakeText(const char* text, int16_t anchor = 0, int16_t alignment = 0)
    {
        TextMesh* textMesh = MakeTextMesh();
        textMesh->SetFont(font);
        textMesh->SetAnchor(anchor);
        textMesh->SetAlignment(alignment);
        textMesh->SetText(text);
        return textMesh;
    }
    // Returns a copy, so positions read earlier stay valid for comparison after the mesh is
    // regenerated.
    static std::vector<Vector3f> Vertices(TextMesh& textMesh)
    {
        Mesh* mesh = textMesh.GetMesh();
        std::vector<Vector3f> vertices(mesh->GetVertexCount());
        if (!vertices.empty())
            mesh->GetVertices(vertices.data());
        return vertices;
    }
    // The smallest and largest corner of the mesh's bounds.
    static std::pair<Vector3f, Vector3f> Box(TextMesh& textMesh)
    {
        const AABB& box = textMesh.GetMesh()->GetBounds();
        // The extent is half the size on each axis: a centre of (10, -12) and an extent of (10,
        // 12) give the corners (0, -24) and (20, 0).
        return {box.m_Center - box.m_Extent, box.m_Center + box.m_Extent};
    }
    // Compares each axis on its own with a tolerance of 0.0001. It returns an AssertionResult so
    // that a failing EXPECT_TRUE prints both points.
    static ::testing::AssertionResult Near(const Vector3f& actual, const Vector3f& expected)
    {
        for (int axis = 0; axis < 3; ++axis)
            if (std::fabs(actual[axis] - expected[axis]) > 1e-4f)
                return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                                     << ") != (" << expected.x << ", " << expected.y << ", "
                                                     << expected.z << ")";
        return ::testing::AssertionSuccess();
    }
    Font* font = nullptr;
};

TEST_F(TextMeshGeometryTest, AnEmptyTextIsOneCollapsedQuadAtTheAnchorPoint)
{
    TextMesh* textMesh = MakeText("");
    textMesh->ApplyToMesh();
    const std::vector<Vector3f> vertices = Vertices(*textMesh);
    // A mesh has one quad more than its text has characters, so an empty text still has 4
    // vertices. They have no indices, so nothing is drawn.
    ASSERT_EQ(vertices.size(), 4u);
    for (const Vector3f& v : vertices)
        EXPECT_TRUE(Near(v, Vector3f(0, 0, 0)));
    EXPECT_EQ(textMesh->GetMesh()->IndexCount(), 0u);
}

// "AA" over "A": the block is 20 wide and 24 high. y grows upward.
TEST_F(TextMeshGeometryTest, TheAnchorPointOfTheBlockSitsAtTheOrigin)
{
    struct Case {
        int16_t anchor;
        int16_t alignment;
        Vector3f low, high;  // the block
        float secondLineX;   // where the second line's "A" starts
    };
    // In the values used here, anchor % 3 chooses left, centre or right and anchor / 3 the row
    // from the top. Alignment moves lines only inside the block: the second line is 10 wide in a
    // block of 20, so centring adds (20 - 10) / 2 = 5. With the middle centre anchor the block
    // starts at -10, and the line at -10 + 5 = -5.
    const Case cases[] = {
        {0, 0, {0, -24, 0}, {20, 0, 0}, 0},      // upper left: top-left corner at the origin
        {8, 2, {-20, 0, 0}, {0, 24, 0}, -10},    // lower right: bottom-right corner
        {4, 1, {-10, -12, 0}, {10, 12, 0}, -5},  // middle centre
        {0, 1, {0, -24, 0}, {20, 0, 0}, 5},      // centred lines, block still from x 0
        {2, 0, {-20, -24, 0}, {0, 0, 0}, -20},   // upper right, left-aligned lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << ", alignment " << c.alignment);
        TextMesh* textMesh = MakeText("AA\nA", c.anchor, c.alignment);
        const auto [low, high] = Box(*textMesh);
        EXPECT_TRUE(Near(low, c.low));
        EXPECT_TRUE(Near(high, c.high));
        const std::vector<Vector3f> vertices = Vertices(*textMesh);
        // Four characters, the line break included, and the extra quad make five. The break takes
        // quad 2, so the second line's "A" is quad 3 and starts at vertex 12.
        ASSERT_EQ(vertices.size(), 5u * 4u);
        // The first glyph's top-left corner is the block's; the second
        // line's glyph hangs one line lower.
        EXPECT_TRUE(Near(vertices[0], Vector3f(c.low.x, c.high.y, 0)));
        // Vertex 0 of a quad is its top-left corner and vertex 2 its bottom-right one, so these
        // two checks fix both the position and the size of the glyph.
        EXPECT_TRUE(Near(vertices[3 * 4], Vector3f(c.secondLineX, c.high.y - 12, 0)));
        EXPECT_TRUE(Near(vertices[3 * 4 + 2], Vector3f(c.secondLineX + 10, c.high.y - 24, 0)));
    }
}

TEST_F(TextMeshGeometryTest, CharacterSizeScalesAndOffsetZMovesOnItsOwn)
{
    // Both texts use the middle centre anchor, so the block grows evenly around the origin and
    // each x and y simply doubles. The offset is not scaled: z is 1 and not 2.
    TextMesh* plain = MakeText("AA", 4);
    TextMesh* scaled = MakeTextMesh();
    scaled->SetFont(font);
    scaled->SetAnchor(4);
    scaled->SetCharacterSize(2.0f);
    scaled->SetOffsetZ(1.0f);
    scaled->SetText("AA");
    const std::vector<Vector3f> a = Vertices(*plain);
    const std::vector<Vector3f> b = Vertices(*scaled);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(Near(b[i], Vector3f(2 * a[i].x, 2 * a[i].y, 1))) << i;
    // The font's pixel scale multiplies the character size.
    font->SetPixelScale(0.5f);
    // The text is the same as before, so the mesh is regenerated by hand. The new scale of 0.5
    // times the character size of 2 gives 1, which brings x and y back to those of the plain text,
    // copied before the change.
    scaled->ApplyToMesh();
    const std::vector<Vector3f> c = Vertices(*scaled);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(Near(c[i], Vector3f(a[i].x, a[i].y, 1))) << i;
}

TEST_F(TextMeshGeometryTest, OnlyADifferentTextRegenerates)
{
    TextMesh* textMesh = MakeText("AA");
    // Two characters and the extra quad: 3 x 4 = 12 vertices. The single "A" below gives 2 x 4 =
    // 8.
    ASSERT_EQ(textMesh->GetMesh()->GetVertexCount(), 12u);
    // A mesh emptied behind the component's back shows whether it was made again.
    textMesh->GetMesh()->Clear(false);
    // The same text is set again, so the mesh stays empty; a rebuild would bring back the 12
    // vertices.
    textMesh->SetText("AA");
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 0u);
    textMesh->SetText("A");
    EXPECT_EQ(textMesh->GetMesh()->GetVertexCount(), 8u);
}

TEST_F(TextMeshGeometryTest, TheMeshRendererGetsTheMeshAtAwakeAndWhenAddedLater)
{
    // Added the usual way, the mesh renderer comes first (a requirement).
    GameObject* first = MakeGameObject("first", false);
    auto* withRenderer = static_cast<TextMesh*>(AddComponentByName(*first, "TextMesh"));
    ASSERT_NE(withRenderer, nullptr);
    auto* renderer = static_cast<MeshRenderer*>(first->QueryComponentExact(ClassIDs::MeshRenderer));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSharedMeshReference(), withRenderer->GetMesh()->GetInstanceID());

    // A text mesh alone, then a mesh renderer joins.
    GameObject* second = MakeGameObject("second", false);
    // Built and attached by hand, because adding it by name would bring a mesh renderer along.
    // OnAwake is therefore called here too, at a time when there is no renderer to receive the
    // mesh; the hand-over has to happen when one joins.
    auto* alone = CreateSceneObject<TextMesh>(ClassIDs::TextMesh);
    alone->Reset();
    second->AddComponentInternal(alone);
    alone->OnAwake(0);
    auto* later = static_cast<MeshRenderer*>(AddComponentByName(*second, "MeshRenderer"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetSharedMeshReference(), alone->GetMesh()->GetInstanceID());

    // On an inactive game object nothing is handed over.
    GameObject* inactive = MakeGameObject("inactive", false, false);
    auto* hidden = CreateSceneObject<TextMesh>(ClassIDs::TextMesh);
    hidden->Reset();
    inactive->AddComponentInternal(hidden);
    auto* idle = static_cast<MeshRenderer*>(AddComponentByName(*inactive, "MeshRenderer"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetSharedMeshReference(), 0);
}

TEST_F(TextMeshGeometryTest, AGlyphTextureRebuildRegeneratesEveryTextMeshWithTheNewCoordinates)
{
    Font* dynamic = MakeDynamicTextFont();
    TextMesh* first = MakeTextMesh();
    first->SetFont(dynamic);
    first->SetText("ab");
    TextMesh* second = MakeTextMesh();
    second->SetFont(dynamic);
    second->SetText("c");
    // The top-left uv of a glyph quad (its vertex 3) and the font's own record.
    auto quadUv = [](TextMesh& textMesh, int character) {
        std::vector<Vector2f> uv(textMesh.GetMesh()->GetVertexCount());
        textMesh.GetMesh()->GetUV(0, uv.data());
        return uv.at(static_cast<size_t>(4 * character + 3));
    };
    // Looks the glyph up anew each time, since the record's rectangle changes when the texture is
    // rebuilt.
    auto recordUv = [&](char16_t c) {
        const Rectf uv = dynamic->GetCharacterRenderInfo(c, 0, 0).uv;
        return Vector2f(uv.x, uv.y);
    };
    const Vector2f before = quadUv(*second, 0);
    ASSERT_EQ(before, recordUv(u'c'));

    // Large glyphs fill the texture: it is reset and grown.
    std::u16string all;
    // Covers the printable ASCII characters from 33 to 126, which makes 94 glyphs at size 64.
    for (char16_t c = 33; c < 127; ++c)
        all += c;
    const uint32_t height = dynamic->GetGlyphTextureHeight();
    ASSERT_TRUE(dynamic->RequestCharactersInTexture(reinterpret_cast<const uint16_t*>(all.data()),
                                                    static_cast<int32_t>(all.size()), 64, 0));
    // Without growth there would have been no rebuild, and the comparisons below would prove
    // nothing.
    ASSERT_GT(dynamic->GetGlyphTextureHeight(), height);

    // The coordinate must have moved as well as match the font's record. No text was set after the
    // request, so both components were regenerated by the rebuild itself.
    EXPECT_NE(quadUv(*second, 0), before);
    EXPECT_EQ(quadUv(*second, 0), recordUv(u'c'));
    EXPECT_EQ(quadUv(*first, 0), recordUv(u'a'));
    EXPECT_EQ(quadUv(*first, 1), recordUv(u'b'));
}
