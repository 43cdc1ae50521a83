/*
 * Checks the parts of GUIStyle that need neither a device nor a GUI state: its defaults and
 * copies, the arithmetic of RectOffset, and the static placement of image and text, which is run
 * over a table of cases.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIStyle.h"

TEST(GUIStyleRecord, DefaultsAndCopiesOwnTheirName)
{
    GUIStyle style;
    EXPECT_TRUE(style.richText);
    EXPECT_TRUE(style.stretchWidth);
    EXPECT_FALSE(style.stretchHeight);
    EXPECT_FALSE(style.wordWrap);
    EXPECT_EQ(style.states[0].textColor, ColorRGBA(0, 0, 0, 1));
    EXPECT_FALSE(style.states[0].HasBackground());

    style.name = "a style name long enough to live on the heap";
    GUIStyle copy = style;
    // Overwrites the characters at the same length, so a copy that shared the buffer would now
    // read as x's.
    style.name.assign(style.name.size(), 'x');
    EXPECT_EQ(copy.name, "a style name long enough to live on the heap");
}

TEST(RectOffsetMath, GrowsAndShrinksRectangles)
{
    // Left, right, top, bottom, all different so that swapped sides show. Add moves the corner out
    // by 3 and 1 and grows the size by the sums 7 and 3.
    const RectOffset offset{3, 4, 1, 2};
    EXPECT_EQ(offset.GetHorizontal(), 7);
    EXPECT_EQ(offset.GetVertical(), 3);
    EXPECT_EQ(offset.Add(Rectf(10, 10, 100, 50)), Rectf(7, 9, 107, 53));
    EXPECT_EQ(offset.Remove(Rectf(10, 10, 100, 50)), Rectf(13, 11, 93, 47));
}

namespace {

struct PlacementCase {
    const char* what;
    Vector2f image;
    Vector2f text;
    Rectf padded;
    Vector2f offset;
    int32_t imagePosition;
    int32_t alignment;
    Rectf expectedImage;
    Rectf expectedText;
    Vector2f expectedSize;
};

}  // namespace

TEST(GUIStyleContentPlacement, PlacesImageAndTextByPositionAndAnchor)
{
    // In the first row the text keeps 100 of 132 pixels, so the image shrinks to 32; the text
    // starts one pixel after it, at 33, and is centred against it at (32 - 20) / 2 = 6. The size,
    // 132, leaves that gap out. In the last row 80 - 100 leaves no room, so the image vanishes and
    // the text starts at 0.
    const PlacementCase cases[] = {
        {"a left image shrinks to fit beside the text", {64, 64}, {100, 20}, {0, 0, 132, 64}, {}, 0, 0,
         {0, 0, 32, 32}, {33, 6, 100, 20}, {132, 32}},
        {"a small left image keeps its size", {16, 8}, {40, 20}, {10, 5, 200, 40}, {}, 0, 0,
         {10, 11, 16, 8}, {27, 5, 40, 20}, {56, 20}},
        {"centred content, origin in the middle", {}, {100, 20}, {0, 0, 200, 40}, {}, 3, 4, {}, {50, 10, 100, 20},
         {100, 20}},
        {"lower right with an offset", {}, {100, 20}, {0, 0, 200, 40}, {2, -3}, 3, 8, {}, {102, 17, 100, 20},
         {100, 20}},
        {"an unknown anchor is upper left", {}, {10, 10}, {5, 5, 200, 40}, {}, 3, 12, {}, {5, 5, 10, 10},
         {10, 10}},
        {"an image above the text, both centred across", {40, 40}, {100, 20}, {0, 0, 100, 40}, {}, 1, 0,
         {40, 0, 20, 20}, {0, 20, 100, 20}, {100, 40}},
        {"image only shrinks to the rectangle and draws no text", {64, 32}, {100, 20}, {0, 0, 32, 32}, {}, 2, 0,
         {0, 0, 32, 16}, {}, {32, 16}},
        {"text only ignores the image", {64, 32}, {100, 20}, {0, 0, 300, 32}, {}, 3, 0, {}, {0, 0, 100, 20},
         {100, 20}},
        {"an unknown image position places nothing", {64, 32}, {100, 20}, {0, 0, 300, 32}, {}, 7, 0, {}, {},
         {0, 0}},
        {"a left image in a too narrow rectangle vanishes", {64, 64}, {100, 20}, {0, 0, 80, 64}, {}, 0, 0, {},
         {0, 0, 100, 20}, {100, 20}},
    };
    for (const PlacementCase& c : cases)
    {
        const GUIStyle::ContentRects rects =
            GUIStyle::CalcContentRects(c.image, c.text, c.padded, c.offset, c.imagePosition, c.alignment);
        EXPECT_EQ(rects.image, c.expectedImage) << c.what;
        EXPECT_EQ(rects.text, c.expectedText) << c.what;
        EXPECT_EQ(rects.size, c.expectedSize) << c.what;
    }
}
