/*
 * Checks the font asset without rendering glyphs: its serialized bytes and type tree, the mapping
 * from characters to record indices, and the lookups and conversions that OnAwake prepares. A test
 * fills a reset font through its setters and lists, then either writes it, compares or patches the
 * bytes and reads them back, or awakens it and queries it. The records have to be in place before
 * OnAwake, which makes them ready for the lookups.
 */
#include "Runtime/text/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/text/FontFrame.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

// Little-endian bytes of a stream as the serialized form lays them out.
class ExpectedBytes {
public:
    // Appends the value's in-memory bytes, so it relies on a little-endian host and on the exact
    // T: Put('x') adds one byte, Put<int32_t>('x') four. Padding is left to Align.
    template <class T>
    ExpectedBytes& Put(T value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    // Length first, then the characters without a terminator, then padding: "Ab" takes 4 + 2 + 2 =
    // 8 bytes and "Serif X" 4 + 7 + 1 = 12.
    ExpectedBytes& Text(const char* text)
    {
        Put(static_cast<int32_t>(std::strlen(text)));
        bytes.insert(bytes.end(), text, text + std::strlen(text));
        return Align();
    }
    ExpectedBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// Frees a test's objects through `made`: whatever a test creates without MakeFont, such as a
// texture, has to be pushed there.
class FontAssetTest : public ::testing::Test {
protected:
    FontAssetTest() { StartSceneRuntime(); }
    ~FontAssetTest() override
    {
        for (Object* object : made)
            DestroyObjectAndFree(object);
    }

    Font* MakeFont()
    {
        auto* font = CreateSceneObject<Font>(ClassIDs::Font);
        font->Reset();
        made.push_back(font);
        return font;
    }
    // The rectangles hold values that floats represent exactly, so results can be compared with
    // EXPECT_EQ. Later tests recognise a record by its vert width of 3.
    static CharacterInfo Record(uint32_t index, float width)
    {
        CharacterInfo info;
        info.index = index;
        info.uv = Rectf(0.25f, 0.5f, 0.125f, -0.0625f);
        info.vert = Rectf(1, -2, 3, -4);
        info.width = width;
        return info;
    }
    static LabeledArray<uint8_t> Write(Font& font)
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(font, bytes, 0);
        return bytes;
    }
    // Reads into a fresh font and does not awaken it, so callers see the fields as the read left
    // them.
    Font* ReadBack(const LabeledArray<uint8_t>& bytes)
    {
        Font* loaded = MakeFont();
        ReadObjectFromBytes(*loaded, bytes, 0);
        return loaded;
    }

    std::vector<Object*> made;
};

// Compares the whole stream byte for byte before reading it back, so a field moved, resized or
// padded differently fails even if reading and writing still agree with each other.
TEST_F(FontAssetTest, TheStreamHoldsEveryFieldInOrderWithItsPadding)
{
    Font* font = MakeFont();
    font->SetName("Ab");
    font->SetAsciiStartOffset(32);
    font->SetKerning(1.5f);
    font->SetLineSpacing(18.0f);
    font->SetCharacterSpacing(2);
    font->SetCharacterPadding(3);
    font->SetConvertCase(1);
    CharacterInfo record = Record(33, 7.0f);
    record.flipped = true;
    font->GetCharacterRects().push_back(record);
    font->GetKerningValues().push_back({{65, 86}, -0.5f});
    font->GetKerningValues().push_back({{65, 84}, -0.25f});  // file order is kept, not sorted
    font->SetPixelScale(0.5f);
    font->GetFontData() = {'x', 'y', 'z'};
    font->SetFontSize(16);
    font->SetAscent(12.5f);
    font->SetDefaultStyle(2);
    font->GetFontNames() = {CoreString("Sans"), CoreString("Serif X")};
    font->GetFallbackFonts().push_back(PPtr<Font>(font));
    font->SetFontRenderingMode(2);

    ExpectedBytes expected;
    expected.Text("Ab").Put<int32_t>(32).Put(1.5f).Put(18.0f).Put<int32_t>(2).Put<int32_t>(3).Put<int32_t>(1);
    expected.Put<int32_t>(0).Put<int32_t>(0);  // m_DefaultMaterial: none
    expected.Put<int32_t>(1).Put<uint32_t>(33);
    for (float v : {0.25f, 0.5f, 0.125f, -0.0625f, 1.0f, -2.0f, 3.0f, -4.0f, 7.0f})
        expected.Put(v);
    expected.Put<uint8_t>(1).Align();
    expected.Put<int32_t>(0).Put<int32_t>(0);  // m_Texture: none
    expected.Put<int32_t>(2).Put<uint16_t>(65).Put<uint16_t>(86).Put(-0.5f);
    expected.Put<uint16_t>(65).Put<uint16_t>(84).Put(-0.25f);
    expected.Put(0.5f).Align();
    expected.Put<int32_t>(3).Put('x').Put('y').Put('z').Align();
    expected.Put(16.0f).Put(12.5f).Put<uint32_t>(2);
    expected.Put<int32_t>(2).Text("Sans").Text("Serif X");
    // A reference is two integers here: the instance ID and a zero.
    expected.Put<int32_t>(1).Put<int32_t>(font->GetInstanceID()).Put<int32_t>(0);
    expected.Align().Put<int32_t>(2);

    const LabeledArray<uint8_t> bytes = Write(*font);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected.bytes);

    Font* loaded = ReadBack(bytes);
    EXPECT_EQ(loaded->GetAsciiStartOffset(), 32);
    EXPECT_EQ(loaded->GetKerning(), 1.5f);
    EXPECT_EQ(loaded->GetCharacterSpacing(), 2);
    EXPECT_EQ(loaded->GetCharacterPadding(), 3);
    EXPECT_EQ(loaded->GetConvertCase(), 1);
    ASSERT_EQ(loaded->GetCharacterRects().size(), 1u);
    EXPECT_TRUE(loaded->GetCharacterRects()[0].flipped);
    EXPECT_EQ(loaded->GetCharacterRects()[0].vert.height, -4.0f);
    ASSERT_EQ(loaded->GetKerningValues().size(), 2u);
    // 84 in second place shows that reading keeps the file order too; sorted by key, 84 would come
    // before 86.
    EXPECT_EQ(loaded->GetKerningValues()[1].first.second, 84);
    EXPECT_EQ(loaded->GetFontData(), font->GetFontData());
    EXPECT_EQ(loaded->GetFontSize(), 16);
    EXPECT_EQ(loaded->GetAscent(), 12.5f);
    EXPECT_EQ(loaded->GetDefaultStyle(), 2u);
    EXPECT_EQ(loaded->GetFontNames(), font->GetFontNames());
    ASSERT_EQ(loaded->GetFallbackFonts().size(), 1u);
    EXPECT_EQ(loaded->GetFallbackFonts()[0].Resolve(), font);
    EXPECT_EQ(loaded->GetFontRenderingMode(), 2);
    EXPECT_EQ(Write(*loaded).size(), bytes.size());
}

TEST_F(FontAssetTest, TheTypeTreeNamesTheFieldsWithTheirFlagsAndVersions)
{
    Font* font = MakeFont();
    TypeTree tree;
    BuildTypeTree(*font, tree, 0);
    EXPECT_EQ(tree.m_Type, "Font");
    EXPECT_EQ(tree.m_Version, 4);
    const struct {
        const char* name;
        const char* type;
        int32_t flags;
    } rows[] = {
        {"m_Name", "string", 0},
        {"m_AsciiStartOffset", "int", 0},
        {"m_Kerning", "float", 0},
        {"m_LineSpacing", "float", 0},
        {"m_CharacterSpacing", "int", 0},
        {"m_CharacterPadding", "int", 0},
        {"m_ConvertCase", "int", 0},
        {"m_DefaultMaterial", "PPtr<Material>", 0},
        {"m_CharacterRects", "vector", 0},
        {"m_Texture", "PPtr<Texture>", 1},
        {"m_KerningValues", "map", 1},
        {"m_PixelScale", "float", 1},
        {"m_FontData", "vector", 1},
        {"m_FontSize", "float", 1},
        {"m_Ascent", "float", 1},
        {"m_DefaultStyle", "unsigned int", 1},
        {"m_FontNames", "vector", 1},
        {"m_FallbackFonts", "vector", 1},
        {"m_FontRenderingMode", "int", 0},
    };
    // Fatal on a mismatch, because the loop below steps through the children by the number of
    // rows.
    ASSERT_EQ(tree.m_Children.size(), std::size(rows));
    auto child = tree.m_Children.begin();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(child->m_Name, row.name);
        EXPECT_EQ(child->m_Type, row.type);
        EXPECT_EQ(child->m_MetaFlag & ~(kMetaAlignAfter | kMetaAnyChildAligns), row.flags);
        ++child;
    }
    // Positions count from zero in the order of `rows`: 8 is m_CharacterRects, 10 m_KerningValues,
    // 11 m_PixelScale, 12 m_FontData and 17 m_FallbackFonts.
    auto field = [&](size_t i) -> const TypeTree& { return *std::next(tree.m_Children.begin(), static_cast<long>(i)); };
    // The fields the stream pads after are marked aligned.
    for (size_t aligned : {11u, 12u, 17u})
        EXPECT_NE(field(aligned).m_MetaFlag & kMetaAlignAfter, 0) << field(aligned).m_Name;

    // The vector's first child is its array node, and the last child of that describes one
    // element.
    const TypeTree& info = field(8).m_Children.front().m_Children.back();
    EXPECT_EQ(info.m_Type, "CharacterInfo");
    EXPECT_EQ(info.m_Version, 2);
    std::vector<std::string> infoFields;
    for (const TypeTree& node : info.m_Children)
        infoFields.push_back(std::string(node.m_Name.c_str()) + ":" + node.m_Type.c_str());
    EXPECT_EQ(infoFields, (std::vector<std::string>{"index:unsigned int", "uv:Rectf", "vert:Rectf", "width:float",
                                                    "flipped:bool"}));
    // `flipped` is one byte at the end of the record, so the padding after it is what keeps the
    // next record at a multiple of 4.
    EXPECT_NE(info.m_Children.back().m_MetaFlag & kMetaAlignAfter, 0);

    const TypeTree& pair = field(10).m_Children.front().m_Children.back();
    EXPECT_EQ(pair.m_Type, "pair");
    EXPECT_EQ(pair.m_Children.front().m_Type, "pair");
    EXPECT_EQ(pair.m_Children.front().m_Children.front().m_Type, "UInt16");
    EXPECT_EQ(pair.m_Children.back().m_Type, "float");

    const TypeTree& fallback = field(17).m_Children.front().m_Children.back();
    EXPECT_EQ(fallback.m_Type, "PPtr<Font>");
    for (const TypeTree& id : fallback.m_Children)
        EXPECT_EQ(id.m_MetaFlag, 1) << id.m_Name;
}

TEST_F(FontAssetTest, FontSizesAreTruncatedAndUnreadableOnesReadAsZero)
{
    Font* font = MakeFont();
    font->SetFontSize(40);
    LabeledArray<uint8_t> bytes = Write(*font);
    // m_FontSize is the float after the empty font data: find 40.0f.
    const float written = 40.0f;
    // Four-byte fields start at multiples of 4 here, so the scan steps by 4. It ends only at a
    // match, so the value has to be in the stream, and no earlier field may be 40.
    size_t at = 0;
    while (std::memcmp(bytes.data() + at, &written, 4) != 0)
        at += 4;
    // Fractions are cut toward zero, so -3.9 gives -3, not -4. 3.0e9 lies above 2147483647, the
    // largest int32_t, so it reads as 0 and is logged, like NaN and infinity.
    const struct {
        float stored;
        int32_t read;
        bool logged;
    } cases[] = {{12.7f, 12, false},
                 {-3.9f, -3, false},
                 {std::numeric_limits<float>::quiet_NaN(), 0, true},
                 {3.0e9f, 0, true},
                 {-std::numeric_limits<float>::infinity(), 0, true}};
    for (const auto& c : cases) {
        std::memcpy(bytes.data() + at, &c.stored, 4);
        ConsoleCapture console;
        EXPECT_EQ(ReadBack(bytes)->GetFontSize(), c.read) << c.stored;
        EXPECT_EQ(!console.Text().empty(), c.logged) << c.stored;
    }
}

TEST_F(FontAssetTest, ADynamicFontWritesNoRecordsAndDropsReadOnes)
{
    Font* bitmap = MakeFont();
    bitmap->GetCharacterRects().push_back(Record(65, 5.0f));
    const LabeledArray<uint8_t> withRecord = Write(*bitmap);

    Font* dynamic = MakeFont();
    dynamic->GetCharacterRects().push_back(Record(65, 5.0f));
    dynamic->SetConvertCase(Font::kDynamicConvertCase);
    const LabeledArray<uint8_t> bytes = Write(*dynamic);
    EXPECT_EQ(bytes.size() + 41 + 3, withRecord.size());  // one record: 4 + 16 + 16 + 4 + 1, padded

    // A file that holds records for a dynamic font: read past, dropped.
    LabeledArray<uint8_t> patched = withRecord;
    const int32_t convertCase = Font::kDynamicConvertCase;
    // An empty name is just its 4-byte length, and five 4-byte fields follow it, which puts
    // m_ConvertCase at byte 24. It comes before the records, so the reader can know that the font
    // is dynamic when it gets to them.
    std::memcpy(patched.data() + 4 + 20, &convertCase, 4);
    Font* loaded = ReadBack(patched);
    EXPECT_TRUE(loaded->IsDynamic());
    EXPECT_TRUE(loaded->GetCharacterRects().empty());
    EXPECT_EQ(loaded->GetPixelScale(), 0.1f);  // the fields after it are in place
}

TEST_F(FontAssetTest, TheLookupFindsRecordsByIndexSizeAndStyle)
{
    Font* font = MakeFont();
    auto& records = font->GetCharacterRects();
    records.push_back(Record(0xFFFFFFFFu, 1.0f));  // found at its position, 0
    records.push_back(Record(66, 2.0f));
    records.push_back(Record(66, 3.0f));            // a later fast-table record replaces the earlier
    // 300 is beyond the fast table, so these two records test the sorted list's rule for
    // duplicates.
    records.push_back(Record(300, 4.0f));
    records.push_back(Record(300, 5.0f));           // a sorted-list key is kept once: the first stays
    records.push_back(Record(67, 0.0f));            // width 0: present for the queries, absent for the texture
    // Kerning multiplies the record's width in the answers below: 3 * 2 = 6 for 'B', 4 * 2 = 8 for
    // 300.
    font->SetKerning(2.0f);
    font->OnAwake(0);

    EXPECT_EQ(records[0].index, 0u);
    EXPECT_EQ(font->GetCharacterWidth(0, 0, 0), 2.0f);
    EXPECT_EQ(font->GetCharacterWidth('B', 0, 0), 6.0f);
    EXPECT_EQ(font->GetCharacterWidth(300, 0, 0), 8.0f);
    EXPECT_TRUE(font->HasCharacterInTexture(300, 0, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('C', 0, 0));
    // Index 67 is 'C': its render info is still returned, though its width of 0 makes the texture
    // query say no.
    EXPECT_EQ(font->GetCharacterRenderInfo('C', 0, 0).vert.width, 3.0f);
    EXPECT_TRUE(font->HasCharacter('B'));

    // Unknown: width 0, empty rectangles.
    const Font::RenderInfo unknown = font->GetCharacterRenderInfo('Z', 0, 0);
    EXPECT_EQ(font->GetCharacterWidth('Z', 0, 0), 0.0f);
    EXPECT_EQ(unknown.uv.width, 0.0f);
    EXPECT_EQ(unknown.vert.height, 0.0f);
    EXPECT_FALSE(unknown.flipped);

    // A hit stamps the record with the font frame.
    AdvanceFontFrameCounter();
    ASSERT_TRUE(font->HasCharacterInTexture('B', 0, 0));
    // 'B' is index 66, held twice: the stamp lands on records[2], the one that replaced
    // records[1].
    EXPECT_EQ(records[2].lastUsedFrame, static_cast<int32_t>(GetFontFrameCounter()));
    EXPECT_NE(records[1].lastUsedFrame, records[2].lastUsedFrame);
    // So does a hit in the sorted list, on the record the key kept.
    ASSERT_TRUE(font->HasCharacterInTexture(300, 0, 0));
    EXPECT_EQ(records[3].lastUsedFrame, static_cast<int32_t>(GetFontFrameCounter()));
    EXPECT_NE(records[4].lastUsedFrame, records[3].lastUsedFrame);
}

TEST_F(FontAssetTest, SortedListRecordsAreFoundOnBothSidesOfEveryRunEdge)
{
    // Indices on the edges of the 256-index runs the sorted keys are split
    // into, the last run (65,536 on) and indices wrapped below the start
    // offset, listed out of order: each is found, its neighbours are not.
    const uint16_t codes[] = {0xFFFF, 256, 10, 511, 512, 0x4E2D, 767, 255, 768, 300, 0x100F, 0};
    // The record index is the code minus the offset. With 32, code 10 wraps to 0xFFFFFFEA; with
    // -65000, code 0xFFFF becomes 130535, past 65,536.
    for (int32_t offset : {0, 32, -65000}) {
        SCOPED_TRACE(offset);
        Font* font = MakeFont();
        font->SetAsciiStartOffset(offset);
        // The width 1 + code is different for each code and not zero, so a lookup that lands on
        // the wrong record shows up.
        for (uint16_t code : codes)
            font->GetCharacterRects().push_back(Record(static_cast<uint32_t>(code - offset), 1.0f + code));
        font->OnAwake(0);
        for (uint16_t code : codes) {
            EXPECT_TRUE(font->HasCharacterInTexture(code, 0, 0)) << code;
            EXPECT_EQ(font->GetCharacterWidth(code, 0, 0), 1.0f + code) << code;
            // The casts wrap: below 0 comes 0xFFFF and above 0xFFFF comes 0. Both are listed
            // codes, so the check below skips them, as it does for 255 beside 256.
            for (uint16_t neighbour : {uint16_t(code - 1), uint16_t(code + 1)}) {
                if (std::find(std::begin(codes), std::end(codes), neighbour) == std::end(codes)) {
                    EXPECT_FALSE(font->HasCharacterInTexture(neighbour, 0, 0)) << neighbour;
                    EXPECT_EQ(font->GetCharacterWidth(neighbour, 0, 0), 0.0f) << neighbour;
                }
            }
        }
    }
}

TEST_F(FontAssetTest, CaseConversionAndTheStartOffsetShapeTheIndex)
{
    Font* font = MakeFont();
    // Convert case 2 gives lower case, 1 upper case, 0 and -2 leave the character alone, and the
    // start offset is subtracted. In the 0xE9 row the byte is taken as signed, -23, so the index
    // is 0xFFFFFFE9. In the row with character 10, 10 - 32 = -22 wraps to 0xFFFFFFEA.
    const struct {
        int32_t convertCase;
        int32_t offset;
        uint16_t character;
        uint32_t index;
    } cases[] = {
        {2, 0, 'A', 'a'},       {2, 0, 'a', 'a'},          {1, 0, 'a', 'A'},   {0, 0, 'a', 'a'},
        {2, 0, 0x141, 'A' + 32},  // only the low byte counts
        {1, 0, 0xE9, static_cast<uint32_t>(static_cast<int8_t>(0xE9))},
        {0, 32, ' ', 0},         {0, 32, 10, 0xFFFFFFEAu},  {-2, 0, 0x263A, 0x263A},
    };
    for (const auto& c : cases) {
        font->SetConvertCase(c.convertCase);
        font->SetAsciiStartOffset(c.offset);
        EXPECT_EQ(font->CharacterToIndex(c.character), c.index) << c.convertCase << " " << c.character;
    }

    font->SetConvertCase(2);
    font->SetAsciiStartOffset(0);
    font->GetCharacterRects().push_back(Record('a', 9.0f));
    font->OnAwake(0);
    EXPECT_EQ(font->GetCharacterWidth('A', 0, 0), 9.0f);
    EXPECT_EQ(font->GetCharacterWidth('a', 0, 0), 9.0f);
}

TEST_F(FontAssetTest, ABitmapFontRefusesOverridesAndAnswersForItsOwnSize)
{
    Font* font = MakeFont();
    font->SetFontSize(14);
    font->GetCharacterRects().push_back(Record('A', 6.0f));
    font->OnAwake(0);
    const char* kOverride = "Font size and style overrides are only supported for dynamic fonts.";
    {
        // Size 14 is the font's own and 0 stands for it, so neither is an override. The inner
        // block ends this capture before the next one starts.
        ConsoleCapture console;
        EXPECT_TRUE(font->HasCharacterInTexture('A', 14, 0));
        EXPECT_TRUE(font->HasCharacterInTexture('A', 0, 0));
        EXPECT_EQ(console.Count(kOverride), 0u);
    }
    ConsoleCapture console;
    // Each of these three asks for a size or a style the font does not have. The request is logged
    // and then answered from the font's own record.
    EXPECT_TRUE(font->HasCharacterInTexture('A', 20, 0));
    EXPECT_EQ(font->GetCharacterWidth('A', 0, kFontStyleBold), 6.0f);
    EXPECT_EQ(font->GetCharacterRenderInfo('A', 30, 0).vert.width, 3.0f);
    EXPECT_EQ(console.Count(kOverride), 3u);
}

TEST_F(FontAssetTest, LineSpacingScalesWithTheSizeAsked)
{
    Font* font = MakeFont();
    font->SetLineSpacing(20.0f);
    // With an own size of 0 there is nothing to scale by, so the spacing comes back as it was set.
    EXPECT_EQ(font->GetLineSpacing(8), 20.0f);  // own size 0
    font->SetFontSize(10);
    EXPECT_EQ(font->GetLineSpacing(0), 20.0f);
    // 20 * 5 / 10 = 10. The next check goes the other way: a line of 40 is twice the spacing, so
    // the size is 2 * 10 = 20.
    EXPECT_EQ(font->GetLineSpacing(5), 10.0f);
    EXPECT_EQ(font->GetFontSizeForLineHeight(40.0f), 20.0f);
}

TEST_F(FontAssetTest, AwakeConvertsOldPixelScalesAndNamesNamelessDynamicFonts)
{
    auto* texture = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    made.push_back(texture);
    ASSERT_TRUE(texture->InitTexture(64, 64, TextureFormat::Alpha8, 0));
    Font* font = MakeFont();
    font->SetTexture(texture);
    // A negative scale is converted by OnAwake. With the 64 by 64 texture the factor is 64 / 2 =
    // 32: the new scale is 1 / 32, the record's width 0.5 becomes 16 and the line spacing 1
    // becomes 32. The old vert rectangle is not scaled but replaced by one of 32 by -32 at the
    // origin.
    font->SetPixelScale(-2.0f);
    font->SetLineSpacing(1.0f);
    font->GetCharacterRects().push_back(Record('A', 0.5f));
    font->OnAwake(0);
    EXPECT_EQ(font->GetPixelScale(), 1.0f / 32.0f);
    const CharacterInfo& info = font->GetCharacterRects()[0];
    EXPECT_EQ(info.vert.x, 0.0f);
    EXPECT_EQ(info.vert.y, 0.0f);
    EXPECT_EQ(info.vert.width, 32.0f);
    EXPECT_EQ(info.vert.height, -32.0f);
    EXPECT_EQ(info.width, 16.0f);
    EXPECT_EQ(font->GetLineSpacingValue(), 32.0f);

    Font* textureless = MakeFont();
    textureless->SetPixelScale(-2.0f);
    textureless->OnAwake(0);
    // Without a texture there is no size to convert with, and the scale becomes 1.
    EXPECT_EQ(textureless->GetPixelScale(), 1.0f);

    Font* nameless = MakeFont();
    nameless->SetConvertCase(Font::kDynamicConvertCase);
    ConsoleCapture console;
    nameless->OnAwake(0);
    EXPECT_EQ(console.Count("Font does not contain font names!"), 1u);
    ASSERT_EQ(nameless->GetFontNames().size(), 1u);
    EXPECT_EQ(nameless->GetFontNames()[0], "Arial");
    // A dynamic font needs no records to say yes here; 31, a control character, is refused.
    EXPECT_TRUE(nameless->HasCharacter(' '));
    EXPECT_FALSE(nameless->HasCharacter(31));
}

}  // namespace
