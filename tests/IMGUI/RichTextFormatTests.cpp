/*
 * Feeds short UTF-16 strings to the rich text parser and checks the list of changes it fills in. A
 * matched tag gives two records, one for the opening and one for the closing tag, each with its
 * position and length in the source text and its flags. Decoded values such as color, size or
 * material are read from the opening record. A text whose tags do not pair up gives no records at
 * all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/IMGUI/RichTextFormat.h"

namespace {

// Passes the length explicitly, so the parser is told where the text ends and need not look for a
// terminator.
LabeledArray<TextFormatChange> Parse(const std::u16string& text)
{
    LabeledArray<TextFormatChange> changes{LabelAllocator<TextFormatChange>(MemoryLabel::TempAlloc)};
    ParseRichTextFormat(text.data(), static_cast<int32_t>(text.size()), changes);
    return changes;
}

struct TagCase {
    const char16_t* text;
    std::vector<std::vector<int32_t>> records;  // position, length, flags
};

}  // namespace

TEST(RichTextFormat, TagsGivePositionLengthAndKind)
{
    // Bit 0x1 is b, 0x2 is i and 0x8 is size; a closing tag adds 0x8000. In a<size=12>b</size> the
    // tag starts at 1 and is 9 long, b sits at 10, so the closing tag starts at 11. Tag names
    // ignore case.
    const TagCase cases[] = {
        {u"<b>bold</b>", {{0, 3, 0x1}, {7, 4, 0x8001}}},
        {u"<I>x</i>", {{0, 3, 0x2}, {4, 4, 0x8002}}},
        {u"a<size=12>b</size>", {{1, 9, 0x8}, {11, 7, 0x8008}}},
        {u"<b><i>x</i></b>", {{0, 3, 0x1}, {3, 3, 0x2}, {7, 4, 0x8002}, {11, 4, 0x8001}}},
        // Crossed, unclosed and stray tags drop every record.
        {u"<b><i>x</b></i>", {}},
        {u"<b>x", {}},
        {u"x</b>", {}},
        {u"<x>a</x>", {}},
        // Names that are no tag stay text.
        {u"<br>", {}},
        {u"a < b", {}},
        {u"<", {}},
        {u"</>", {}},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
        const auto changes = Parse(c.text);
        // Asserted, not expected, because the loop below indexes the expected records by the
        // parsed count.
        ASSERT_EQ(changes.size(), c.records.size());
        for (size_t k = 0; k < changes.size(); ++k) {
            EXPECT_EQ(changes[k].position, c.records[k][0]);
            EXPECT_EQ(changes[k].length, c.records[k][1]);
            EXPECT_EQ(changes[k].flags, uint32_t(c.records[k][2]));
        }
    }
}

TEST(RichTextFormat, ValuesAreDecoded)
{
    struct ValueCase {
        const char16_t* text;
        ColorRGBA32 color;
        int32_t size;
        int32_t material;
    };
    // Short hex colors double each digit, so #1234 becomes 11 22 33 44. Five digits, a non-hex
    // digit or an unknown name fall back to white, yet the tag still counts. 24px reads as 24, and
    // a number too large for 32 bits stops at 2147483647.
    const ValueCase cases[] = {
        {u"<COLOR=#F00>x</color>", ColorRGBA32(255, 0, 0, 255), 0, 0},
        {u"<color='lime'>x</color>", ColorRGBA32(0, 255, 0, 255), 0, 0},
        {u"<color=\"#11223344\">x</color>", ColorRGBA32(0x11, 0x22, 0x33, 0x44), 0, 0},
        {u"<color=#1234>x</color>", ColorRGBA32(0x11, 0x22, 0x33, 0x44), 0, 0},
        {u"<color=#12345>x</color>", ColorRGBA32(255, 255, 255, 255), 0, 0},
        {u"<color=#GG0000>x</color>", ColorRGBA32(255, 255, 255, 255), 0, 0},
        {u"<color=LightBlue>x</color>", ColorRGBA32(173, 216, 230, 255), 0, 0},
        {u"<color=nocolour>x</color>", ColorRGBA32(255, 255, 255, 255), 0, 0},
        {u"<size=24px>x</size>", ColorRGBA32(255, 255, 255, 255), 24, 0},
        {u"<size=big>x</size>", ColorRGBA32(255, 255, 255, 255), 0, 0},
        {u"<material=2>x</material>", ColorRGBA32(255, 255, 255, 255), 0, 2},
        {u"<material=99999999999>x</material>", ColorRGBA32(255, 255, 255, 255), 0, 2147483647},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::u16string(c.text).size()));
        const auto changes = Parse(c.text);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].color, c.color);
        EXPECT_EQ(changes[0].size, c.size);
        EXPECT_EQ(changes[0].material, c.material);
    }
}

TEST(RichTextFormat, AQuadClosesItselfWithItsAttributes)
{
    const auto changes = Parse(u"a<quad size=20 x=0.5 width=2>b");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].position, 1);
    EXPECT_EQ(changes[0].length, 28);
    // 0x20 marks the quad and 0x8 the size it carries.
    EXPECT_EQ(changes[0].flags, 0x28u);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_EQ(changes[0].quad, Rectf(0.5f, 0.0f, 2.0f, 1.0f));
    // The closing record shares the opening one's position and has length 0, as there is no
    // closing tag in the text.
    EXPECT_EQ(changes[1].position, 1);
    EXPECT_EQ(changes[1].length, 0);
    EXPECT_EQ(changes[1].flags, 0x8028u);

    // Values that are no finite number keep the default.
    const auto odd = Parse(u"<quad width=nan height=1e99 material=3 color=red>");
    ASSERT_EQ(odd.size(), 2u);
    // 0x20 for the quad plus one bit each for material and color; the rejected width and height
    // add nothing.
    EXPECT_EQ(odd[0].flags, 0x34u);
    EXPECT_EQ(odd[0].quad, Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(odd[0].material, 3);
    EXPECT_EQ(odd[0].color, ColorRGBA32(255, 0, 0, 255));
}

TEST(RichTextFormat, ATagCutOffByTheEndRunsToIt)
{
    const auto changes = Parse(u"<b>x</b><quad width=2");
    // The cut-off quad still yields its pair, after the pair for b. It starts at 8, behind 3 + 1 +
    // 4 characters.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[2].position, 8);
    EXPECT_EQ(changes[2].length, 14);  // through the end, one past the last character
}
