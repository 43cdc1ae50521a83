/*
 * Checks the cache that turns a text and its settings into a ready mesh: how entries are found,
 * aged, purged and drawn, and what their meshes, bounds and cursor positions hold. A lookup either
 * returns the entry with the same key or lays the text out and stores a new one, so pointer
 * equality tells the two apart. The cache is global to the process and dates its entries by the
 * time manager's frame count. Entry pointers are owned by the cache and end with a purge, a clear
 * or the awakening of their font.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "tests/text/TextLayoutTestSupport.h"

namespace {

const ColorRGBA32 kWhite(255, 255, 255, 255);

TextBuffer Utf16(const std::u16string& text)
{
    return TextBuffer(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

class TextMeshCacheTest : public TextLayoutTest {
protected:
    // Fixes the settings the tests rarely vary. The order differs from the wrapped call: rich text
    // comes before anchor and alignment here, but after them there.
    CachedTextMesh* Lookup(Font* font, const std::u16string& text, bool richText = false, int32_t anchor = 0,
                           int32_t alignment = 0, int32_t fontSize = 0)
    {
        return GetCachedTextMesh(Utf16(text), font, anchor, alignment, richText, false, kWhite, fontSize, 0.0f, 4.0f,
                                 1.0f, 0);
    }
    // GetVertices writes into the caller's array, which must already have room for the whole
    // vertex count.
    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.GetVertices(positions.data());
        return positions;
    }
};

TEST_F(TextMeshCacheTest, LookupsFindTheEntryOfTheSameSettings)
{
    Font* font = MakeBitmapFont();
    CachedTextMesh* first = Lookup(font, u"Hi");
    EXPECT_EQ(first->GetLastUsedFrame(), 0);  // made, not yet used
    AdvanceFrames(1);
    // A lookup that hits also counts as use and stamps the current frame.
    EXPECT_EQ(Lookup(font, u"Hi"), first);
    EXPECT_EQ(first->GetLastUsedFrame(), 1);
    EXPECT_EQ(TextMeshCache::EntryCount(), 1);

    // Any key that differs makes an entry of its own.
    EXPECT_NE(Lookup(font, u"Ho"), first);
    EXPECT_NE(Lookup(font, u"Hi", true), first);
    EXPECT_NE(GetCachedTextMesh(Utf16(u"Hi"), font, 0, 0, false, false, ColorRGBA32(255, 0, 0, 255), 0, 0, 4, 1, 0),
              first);
    EXPECT_NE(GetCachedTextMesh(Utf16(u"Hi"), font, 0, 0, false, false, kWhite, 0, 50.0f, 4, 1, 0), first);
    // "Hi" in its first form, "Ho", and "Hi" with markup, in red and with 50 in place of 0: five
    // keys.
    EXPECT_EQ(TextMeshCache::EntryCount(), 5);

    // Alignment 3 is the anchor's column; anchor 9 matches any entry.
    CachedTextMesh* centred = Lookup(font, u"Mid", false, 4, 3);
    EXPECT_EQ(centred->GetKey().alignment, 1);
    EXPECT_EQ(Lookup(font, u"Mid", false, 4, 1), centred);
    // With anchor 9 the requested alignment isn't compared either: 2 is asked for, and the entry
    // with 1 is returned.
    EXPECT_EQ(Lookup(font, u"Mid", false, 9, 2), centred);
    // With nothing to match, a new entry is made and anchor 9 is stored as 0.
    CachedTextMesh* any = Lookup(font, u"New", false, 9, 0);
    EXPECT_EQ(any->GetKey().anchor, 0);
}

TEST_F(TextMeshCacheTest, EntriesIdleForMoreThanFiveFramesArePurged)
{
    Font* font = MakeBitmapFont();
    Lookup(font, u"kept");
    // The entry was last touched at frame 0, so it has been idle for exactly five frames, which is
    // still allowed.
    AdvanceFrames(5);
    TextMeshCache::PurgeStale();
    EXPECT_EQ(TextMeshCache::EntryCount(), 1);
    AdvanceFrames(1);
    CachedTextMesh* drawn = Lookup(font, u"drawn");
    ChannelAssigns channels;
    // This is frame 11. "kept" has been idle since frame 0 and goes, while the draw stamps the
    // other entry with 11 and keeps it.
    AdvanceFrames(5);
    drawn->Draw(channels);  // drawing marks it used
    TextMeshCache::PurgeStale();
    ASSERT_EQ(TextMeshCache::EntryCount(), 1);
    EXPECT_EQ(Lookup(font, u"drawn"), drawn);
    TextMeshCache::Clear();
    EXPECT_EQ(TextMeshCache::EntryCount(), 0);
}

TEST_F(TextMeshCacheTest, DrawHandsTheMeshToTheDynamicBuffer)
{
    Font* font = MakeBitmapFont();
    CachedTextMesh* entry = GetCachedTextMesh(Utf16(u"AB"), font, 0, 0, false, false, ColorRGBA32(1, 2, 3, 4), 0,
                                              0.0f, 4.0f, 1.0f, 0);
    ChannelAssigns channels;
    entry->Draw(channels);
    ASSERT_EQ(device.buffer.draws, 1);
    EXPECT_EQ(device.buffer.shaderChannels, 13u);
    // Three quads: A, B and the collapsed end of the text.
    ASSERT_EQ(device.buffer.vertices.size(), 12u);
    // Top right corner of B, which starts at 6 and whose glyph is 5 wide.
    EXPECT_EQ(device.buffer.vertices[5].position, Vector3f(11, 0, 0));
    EXPECT_EQ(device.buffer.vertices[5].color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(device.buffer.vertices[7].uv, Vector2f(BitmapTextFont::Uv(u'B').x, BitmapTextFont::Uv(u'B').y));
    // Two triangles per glyph, with B's indices offset by 4. The end quad, vertices 8 to 11, is
    // never referenced.
    EXPECT_EQ(device.buffer.indices, (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));

    // When no chunk is given, nothing is drawn, but the entry is still marked as used in this
    // frame.
    device.buffer.refuse = true;
    AdvanceFrames(3);
    entry->Draw(channels);
    EXPECT_EQ(device.buffer.draws, 1);
    EXPECT_EQ(entry->GetLastUsedFrame(), 3);
}

TEST_F(TextMeshCacheTest, TheMeshHoldsTheQuadsAndTheTextBounds)
{
    Font* font = MakeBitmapFont();
    CachedTextMesh* entry = Lookup(font, u"AB\nW", false, 0, 2);
    const Mesh& mesh = *entry->GetMesh();
    // Five quads, for A, B, the newline, W and the end. Only the three letters get indices, 3 * 6
    // = 18.
    EXPECT_EQ(mesh.GetVertexCount(), 20u);
    EXPECT_EQ(mesh.ChannelMask(), 13u);
    EXPECT_EQ(mesh.IndexCount(), 18u);
    EXPECT_EQ(mesh.GetHideFlags(), 13u);
    // Vertex 12 is the corner of character 3, W, which is 10 wide and right-aligned on the second
    // line.
    EXPECT_EQ(Positions(mesh)[12], Vector3f(-10, 12, 0));
    EXPECT_EQ(entry->GetBounds(), Rectf(-12, 0, 12, 24));
    const AABB& box = mesh.GetBounds();
    // The same box as the rectangle above, given as centre and half size: -12 + 12 / 2 = -6, and
    // 24 / 2 = 12.
    EXPECT_EQ(box.m_Center, Vector3f(-6, 12, 0));
    EXPECT_EQ(box.m_Extent, Vector3f(6, 12, 0));
    ASSERT_EQ(entry->GetCursorPositions().size(), 5u);
    EXPECT_EQ(entry->GetCursorPositions()[3], Vector2f(-10, 12));

    // The anchor places the block in a rectangle; cursor positions follow.
    CachedTextMesh* lower = Lookup(font, u"AB", false, 8, 3);
    // Anchor 8 is the lower right corner: x is 10 + 100 = 110, and y is 20 + 50 less the text's
    // height of 12, which is 58.
    EXPECT_EQ(lower->GetAnchorOffset(Rectf(10, 20, 100, 50)), Vector2f(110, 58));
    // An index past the text is clamped to the end, and a negative one, as below, to the first
    // character. The placed position is the pen plus the anchor offset.
    const CachedTextMesh::CursorPosition cursor = lower->GetCursorPosition(Rectf(10, 20, 100, 50), 99);
    EXPECT_EQ(cursor.pen, Vector2f(0, 0));  // the end of the one right-aligned line
    EXPECT_EQ(cursor.placed, Vector2f(110, 58));
    EXPECT_EQ(lower->GetCursorPosition(Rectf(), -3).pen, Vector2f(-12, 0));
}

TEST_F(TextMeshCacheTest, MarkupFormatsTheQuadsAndFallsBackToText)
{
    Font* font = MakeBitmapFont();
    // An unclosed tag is text: every character has a glyph.
    EXPECT_EQ(Lookup(font, u"<b>AB", true)->GetMesh()->IndexCount(), 5u * 6);

    // Colour: the tag characters collapse at the pen and get no triangles.
    const Mesh& coloured = *Lookup(font, u"A<color=red>B</color>", true)->GetMesh();
    // Only A and B are drawn. The opening tag takes characters 1 to 11, so B is character 12 and
    // its quad starts at vertex 48.
    EXPECT_EQ(coloured.IndexCount(), 12u);
    const std::vector<Vector3f> positions = Positions(coloured);
    for (size_t v = 4; v < 4 * 12; ++v)
        EXPECT_EQ(positions[v], Vector3f(6, 0, 0));
    EXPECT_EQ(positions[4 * 12], Vector3f(6, 0, 0));  // B

    struct MaterialCase {
        const char16_t* text;
        uint32_t subMeshes;
        uint32_t lastSubMeshIndices;
        size_t warnings;
    };
    // Material n needs submeshes 0 to n, so 2 makes three, with B's six indices in the last.
    // Material 9 is past the limit: B stays in submesh 0 with A, 12 indices in all, and one
    // warning is logged.
    const MaterialCase cases[] = {
        {u"A<material=2>B</material>", 3, 6, 0},
        {u"A<material=9>B</material>", 1, 12, 1},
        {u"<quad material=1>", 2, 6, 0},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        // Captures anew for each case, as the last one expects no warning although the one before
        // it logs one.
        ConsoleCapture console;
        const Mesh& mesh = *Lookup(font, c.text, true)->GetMesh();
        EXPECT_EQ(mesh.SubMeshCount(), c.subMeshes);
        EXPECT_EQ(mesh.GetSubMesh(c.subMeshes - 1).indexCount, c.lastSubMeshIndices);
        EXPECT_EQ(ConsoleCapture::Count("Only 8 materials are allowed per TextMesh."), c.warnings);
    }
}

TEST_F(TextMeshCacheTest, AQuadIsAsHighAsTheAscentAtItsSize)
{
    Font* font = MakeBitmapFont();
    struct Case {
        const char16_t* text;
        size_t character;  // the tag's last character, which holds the quad
        float height, width;
        float bottom;  // the ascent, moved down with the line when the quad widens it past 12
    };
    // The height attribute only sets the ratio: 8 high with width 1 over height 2 gives 4. At size
    // 20 the ascent is 16, so the line grows from 12 to 16 and the bottom moves from 8 to 12. A
    // height of 0 gives width 0 instead of a division by zero.
    const Case cases[] = {
        {u"<quad width=1 height=2>", 22, 8, 4, 8},
        {u"<size=20><quad></size>", 14, 16, 16, 12},
        {u"<quad height=0>", 14, 8, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        CachedTextMesh* entry = Lookup(font, c.text, true);
        const std::vector<Vector3f> positions = Positions(*entry->GetMesh());
        const Vector3f top = positions[4 * c.character];
        const Vector3f bottomRight = positions[4 * c.character + 2];
        EXPECT_EQ(bottomRight.y, c.bottom);
        EXPECT_EQ(bottomRight.y - top.y, c.height);
        EXPECT_EQ(bottomRight.x - top.x, c.width);
        EXPECT_EQ(entry->GetBounds().width, c.width);
    }
}

TEST_F(TextMeshCacheTest, ABoldTagLaysItsTextOutBold)
{
    // Needs a dynamic font, as a bitmap font ignores styles.
    Font* font = MakeDynamicTextFont();
    CachedTextMesh* entry = Lookup(font, u"<b>W</b>W", true);
    const LabeledArray<Vector2f>& pens = entry->GetCursorPositions();
    // Nine characters, tags included, plus the end. The bold W is character 3 and the regular one
    // character 8, so pens 8 and 9 show where each of them ends.
    ASSERT_EQ(pens.size(), 10u);
    const float bold = font->GetCharacterWidth(u'W', 16, kFontStyleBold);
    const float regular = font->GetCharacterWidth(u'W', 16, 0);
    // Guards the checks below: with equal widths they would pass even if the tag had no effect.
    EXPECT_NE(bold, regular);
    EXPECT_EQ(pens[8].x, bold);
    EXPECT_EQ(pens[9].x, bold + regular);
    EXPECT_EQ(entry->GetMesh()->IndexCount(), 12u);
}

TEST_F(TextMeshCacheTest, ABitmapFontIgnoresSizeAndStyleAfterOneWarning)
{
    Font* font = MakeBitmapFont();
    ConsoleCapture console;
    CachedTextMesh* sized = Lookup(font, u"AB", false, 0, 0, 20);
    EXPECT_EQ(ConsoleCapture::Count("Font size and style overrides are only supported for dynamic fonts."), 1u);
    // The size is dropped before the key is made. That is why the lookups below, without a size
    // and with 20, both find this entry.
    EXPECT_EQ(sized->GetKey().fontSize, 0);
    EXPECT_EQ(sized->GetBounds(), Rectf(0, 0, 12, BitmapTextFont::kLineSpacing));
    EXPECT_EQ(Lookup(font, u"AB"), sized);
    EXPECT_EQ(Lookup(font, u"AB", false, 0, 0, 20), sized);
    EXPECT_EQ(ConsoleCapture::Count("Font size and style overrides"), 1u);
}

TEST_F(TextMeshCacheTest, TextsPastTheIndexRangeAreCut)
{
    Font* font = MakeBitmapFont();
    // With its end quad this text would need 16384 * 4 = 65536 vertices. One character is dropped,
    // which leaves 16382 letters and the end: 65532 vertices, within the reach of 16-bit indices.
    // The cursor positions and the width follow the cut text.
    const std::u16string text(16383, u'A');
    CachedTextMesh* entry = Lookup(font, text);
    EXPECT_EQ(entry->GetMesh()->GetVertexCount(), 4u * 16383);
    EXPECT_EQ(entry->GetMesh()->IndexCount(), 6u * 16382);
    EXPECT_EQ(entry->GetCursorPositions().size(), 16383u);
    EXPECT_EQ(entry->GetBounds().width, 6.0f * 16382);
}

TEST_F(TextMeshCacheTest, NoFontMeansTheBuiltInFont)
{
    PathNamePersistentManager persistentManager;
    // The manager is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    SetPersistentManagerInstance(&persistentManager);
    BuiltinResourcesInstance().Fill();
    {
        ConsoleCapture console;  // the resource file is not there
        // With the built-in font unavailable the lookup returns null, so callers must check the
        // result.
        EXPECT_EQ(Lookup(nullptr, u"A"), nullptr);
    }
    // The font below is created under exactly the id that the default resource path and local id
    // map to, and so the lookup can find it as if it had been loaded.
    const InstanceID builtinID =
        persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, 10102);
    auto* builtin = static_cast<Font*>(
        Object::CreateByClassID(ClassIDs::Font, builtinID, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    made.push_back(builtin);
    builtin->Reset();
    builtin->SetName("Arial.ttf");
    BitmapTextFont::Fill(*builtin);
    CachedTextMesh* entry = Lookup(nullptr, u"A");
    ASSERT_NE(entry, nullptr);
    // The key holds the id of the font really used, not an empty one for the null that was passed.
    EXPECT_EQ(entry->GetKey().font, builtinID);
    EXPECT_EQ(entry->GetBounds().width, BitmapTextFont::kAdvance);
    TextMeshCache::Clear();
    SetPersistentManagerInstance(nullptr);
}

// A font that wakes with new records (loaded again, say) lays its text out
// from them, not from the layouts cached before.
TEST_F(TextMeshCacheTest, AnAwakenedFontsTextIsLaidOutAgain)
{
    Font* font = MakeBitmapFont();
    CachedTextMesh* before = Lookup(font, u"A");
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->GetCursorPositions().size(), 2u);
    EXPECT_FLOAT_EQ(before->GetCursorPositions()[1].x, BitmapTextFont::kAdvance);
    // The width in a record is the glyph's advance, so doubling it moves the pen after A from 6 to
    // 12.
    for (CharacterInfo& info : font->GetCharacterRects())
        info.width *= 2.0f;
    font->RebuildCharacterLookup();
    // Waking the font drops its cached entries, so "before" must not be used from here on.
    font->OnAwake(0);
    EXPECT_EQ(TextMeshCache::EntryCount(), 0);
    CachedTextMesh* after = Lookup(font, u"A");
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetCursorPositions().size(), 2u);
    EXPECT_FLOAT_EQ(after->GetCursorPositions()[1].x, 2.0f * BitmapTextFont::kAdvance);
}

using TextMeshCacheDeathTest = TextMeshCacheTest;

// A program may end with entries in the cache (the engine empties it only at
// its own shutdown); the entries' meshes give their ids back to the mesh id
// pool, made after the cache when the first mesh is one of the cache's.
TEST_F(TextMeshCacheDeathTest, AProgramEndingWithEntriesInTheCacheEndsCleanly)
{
    // In this style the child process starts the test program afresh and runs only this test, so
    // its cache and mesh id pool don't carry over from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of static objects but not the fixture's, so the fixture never
    // clears the cache and both entries are still in it during static destruction. A crash there
    // would end the child with something other than code 0.
    EXPECT_EXIT(
        {
            Font* font = MakeBitmapFont();
            Lookup(font, u"Lap 3");
            Lookup(font, u"Pit");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
