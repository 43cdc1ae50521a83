/*
 * Checks how a text buffer takes in UTF-8 or UTF-16, when it owns its units, and how copies and
 * comparisons behave, along with the defaults and memory layout of the vertex records.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/UIVertex.h"

TEST(TextBuffer, ConvertsUtf8AndOwnsTheUnits)
{
    struct Case {
        const char* utf8;
        std::u16string units;
        bool owns;
    };
    // The fourth case yields three units: one for U+0141 and a surrogate pair for U+1F600. The
    // last one owns storage although it holds no units, so ownership doesn't imply text.
    const Case cases[] = {
        {"", u"", false},
        {nullptr, u"", false},
        {"Ab", u"Ab", true},
        {"\xC5\x81\xF0\x9F\x98\x80", u"\u0141\U0001F600", true},
        {"a\xC0\x80" "b", u"", true},  // not UTF-8 (overlong): nothing
    };
    for (const Case& c : cases) {
        const TextBuffer text(c.utf8);
        EXPECT_EQ(std::u16string(text.Characters() ? text.Characters() : u"", size_t(text.Count())), c.units);
        EXPECT_EQ(text.Owns(), c.owns);
        if (text.Owns())
            EXPECT_EQ(reinterpret_cast<uintptr_t>(text.Characters()) % 16, 0u);
    }
}

TEST(TextBuffer, CopiesAreDeepAndCompareByUnits)
{
    const char16_t units[] = u"hello";
    TextBuffer borrowed;
    TextBuffer a(units, 5);
    TextBuffer b = a;
    EXPECT_NE(a.Characters(), b.Characters());
    EXPECT_TRUE(b.Owns());
    EXPECT_TRUE(a == b);
    b = TextBuffer(units, 4);
    EXPECT_FALSE(a == b);
    b = TextBuffer();
    EXPECT_EQ(b.Characters(), nullptr);
    EXPECT_FALSE(b.Owns());
    EXPECT_TRUE(b == borrowed);
    // Self-assignment must keep the units; freeing the old storage before copying would lose them.
    TextBuffer& self = a;
    a = self;
    EXPECT_TRUE(a == TextBuffer("hello"));
    borrowed.BorrowScriptString(nullptr);
    EXPECT_EQ(borrowed.Count(), 0);
}

TEST(TextBuffer, VertexRecordDefaults)
{
    const UIVertex vertex;
    EXPECT_EQ(vertex.normal, Vector3f(0, 0, -1));
    EXPECT_EQ(vertex.color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(vertex.tangent.w, -1.0f);
    EXPECT_EQ(vertex.tangent.x, 1.0f);
    // The tangent's four floats start at 44 and end at 60, so the record has no tail padding.
    static_assert(sizeof(UIVertex) == 60 && offsetof(UIVertex, color) == 24 && offsetof(UIVertex, tangent) == 44);
    static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 8);
}
