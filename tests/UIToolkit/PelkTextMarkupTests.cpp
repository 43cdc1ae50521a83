// orvane-test: game-scripts
// The toolkit's text markup: which tags ReadTag recognises and what each
// does to the caller's state, colour tags that do not read back, link tags,
// tag stripping, and the hex forms of colours and alphas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <utility>

#include "Scripts/UIToolkit/Internal/PelkText.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace PelkTextMarkupTests {

namespace OE = OrvaneEngine;
using Pelk::BufferList;
using Pelk::PelkText;

ScriptString* Text(const char* utf8) { return ScriptString::NewUtf8(utf8); }
std::string Utf8(ScriptString* text) { return ScriptString::ToUtf8(text); }

// The caller's tag state, as the printer keeps it.
struct TagState {
    // May stay null: the tag table runs without a colour stack, and [-] is still recognised there.
    BufferList<OE::Color>* colors = nullptr;
    // 0 is normal text, 1 subscript and 2 superscript; either closing tag returns it to 0.
    int32_t sub = 0;
    bool bold = false, italic = false, underline = false, strike = false, ignoreColor = false;

    // Reads one tag at index. A recognised tag moves index past itself and updates the fields;
    // otherwise index and the fields stay as they were.
    bool Read(ScriptString* text, int32_t& index, bool premultiply = false)
    {
        return PelkText::ReadTag(text, index, colors, premultiply, sub, bold, italic, underline, strike, ignoreColor);
    }
    // The flags as one string: b i u s c for the set ones.
    std::string Flags() const
    {
        // The order is fixed, so the tables can compare whole strings such as "biu".
        std::string flags;
        const std::pair<bool, char> all[] = {{bold, 'b'}, {italic, 'i'}, {underline, 'u'}, {strike, 's'}, {ignoreColor, 'c'}};
        for (const auto& [on, letter] : all)
            if (on)
                flags += letter;
        return flags;
    }
};

void ExpectColor(OE::Color actual, OE::Color expected, const std::string& what)
{
    // The tolerance absorbs float rounding in n / 255 yet is far below one colour step, about
    // 0.004.
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

// Markup needs script strings but no scene, font or graphics device, so only the script bindings
// are started.
class PelkTextMarkup : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        // Tags such as [80] write this static field, so it is reset to keep one test's alpha out
        // of the next.
        PelkText::tagAlpha = 1.0f;
    }
    static BufferList<OE::Color>* StackOf(OE::Color base)
    {
        // The base colour sits at index 0, so the first colour a tag pushes is found at index 1.
        auto* stack = BufferList<OE::Color>::New();
        stack->Add(base);
        return stack;
    }
};

TEST_F(PelkTextMarkup, EachTagIsRecognisedAtItsIndexAndMovesPastIt)
{
    // Names are matched in lower case and need their closing bracket, so [B] and [b fail. An index
    // that is negative, past the end or not on a bracket is refused and handed back unchanged.
    const struct Case {
        const char* text;
        int32_t index;
        bool recognised;
        int32_t after;   // index afterwards
        const char* flags;  // style flags set afterwards, starting from "bi"
        int32_t sub;  // starting from 1
    } cases[] = {
        {"[u]x", 0, true, 3, "biu", 1},
        {"[s]", 0, true, 3, "bis", 1},
        {"[c]", 0, true, 3, "bic", 1},
        {"[b]", 0, true, 3, "bi", 1},
        {"a[/b]", 1, true, 5, "i", 1},
        {"[/i]", 0, true, 4, "b", 1},
        {"[sub]", 0, true, 5, "bi", 1},
        {"[sup]z", 0, true, 5, "bi", 2},
        {"[/sub]", 0, true, 6, "bi", 0},
        {"[/sup]", 0, true, 6, "bi", 0},
        {"[/url]", 0, true, 6, "bi", 1},
        {"[url=x]link", 0, true, 7, "bi", 1},
        {"[-]", 0, true, 3, "bi", 1},
        {"[x]", 0, false, 0, "bi", 1},
        {"[B]", 0, false, 0, "bi", 1},
        {"[/x]", 0, false, 0, "bi", 1},
        {"[sup", 0, false, 0, "bi", 1},
        {"(b]", 0, false, 0, "bi", 1},
        {"[b", 0, false, 0, "bi", 1},
        {"[b]", 1, false, 1, "bi", 1},
        {"[b]", -1, false, -1, "bi", 1},
        {"[b]", 7, false, 7, "bi", 1},
        {"[url=", 0, false, 0, "bi", 1},  // too short to reach the link check
        {"[]", 0, false, 0, "bi", 1},
    };
    for (const Case& c : cases) {
        TagState state;
        // Bold, italic and subscript start set so that closing tags have something to clear: [/b]
        // leaves "i" and [/sub] takes sub from 1 to 0. With everything off, a closing tag that did
        // nothing would pass as well.
        state.bold = state.italic = true;
        state.sub = 1;
        int32_t index = c.index;
        EXPECT_EQ(state.Read(Text(c.text), index), c.recognised) << c.text;
        EXPECT_EQ(index, c.after) << c.text;
        EXPECT_EQ(state.Flags(), c.flags) << c.text;
        EXPECT_EQ(state.sub, c.sub) << c.text;
        // The short form takes no style state but must agree on the result and the index. It needs
        // an index of its own, since the first call may have moved the other.
        int32_t shortIndex = c.index;
        EXPECT_EQ(PelkText::ReadTag(Text(c.text), shortIndex), c.recognised) << "short form of " << c.text;
        EXPECT_EQ(shortIndex, c.after) << "short form of " << c.text;
    }
    int32_t index = 0;
    EXPECT_FALSE(PelkText::ReadTag(static_cast<ScriptString*>(nullptr), index));
    EXPECT_EQ(index, 0);
}

TEST_F(PelkTextMarkup, TheClosingColourTagLeavesTheBaseColour)
{
    TagState state;
    state.colors = StackOf(OE::Color(1, 1, 1, 1));
    int32_t index = 0;
    // Each call reads a single tag, so two calls take index from 0 to 3 to 6. Both find only the
    // base colour on the stack and must not pop it.
    EXPECT_TRUE(state.Read(Text("[-][-]"), index));
    EXPECT_TRUE(state.Read(Text("[-][-]"), index));
    EXPECT_EQ(index, 6);
    ASSERT_EQ(state.colors->size, 1);
    ExpectColor((*state.colors)[0], OE::Color(1, 1, 1, 1), "the base colour stays");
}

TEST_F(PelkTextMarkup, ColourTagsOfSixAndEightDigitsPushTheirColour)
{
    const struct Case {
        const char* text;
        bool recognised;
        OE::Color pushed;
    } cases[] = {
        {"[FF8000]", true, {1, 128 / 255.0f, 0, 1}},
        {"[ff8000]", true, {1, 128 / 255.0f, 0, 1}},  // lower-case digits read back upper-case
        {"[aBcDeF]", true, {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
        {"[FF800G]", false, {}},  // G reads as F and does not read back
        {"[FF80 0]", false, {}},
        {"[FF800080]", true, {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"[ff80008g]", false, {}},
        {"[FF8000", false, {}},
        {"[FF800080", false, {}},
    };
    for (const Case& c : cases) {
        TagState state;
        state.colors = StackOf(OE::Color(1, 1, 1, 1));
        int32_t index = 0;
        EXPECT_EQ(state.Read(Text(c.text), index), c.recognised) << c.text;
        // A refused tag must leave no trace: nothing pushed, index still 0 and, through
        // StripSymbols, the text kept whole. A recognised one adds one colour and is stripped to
        // nothing.
        ASSERT_EQ(state.colors->size, c.recognised ? 2 : 1) << c.text;
        EXPECT_EQ(index, c.recognised ? static_cast<int32_t>(std::strlen(c.text)) : 0) << c.text;
        if (c.recognised)
            ExpectColor((*state.colors)[1], c.pushed, c.text);
        EXPECT_EQ(Utf8(PelkText::StripSymbols(Text(c.text))), c.recognised ? "" : c.text) << c.text;
    }
}

TEST_F(PelkTextMarkup, EveryPairOfHexDigitsReadsBack)
{
    const char digits[] = "0123456789abcdefABCDEF";
    for (const char* high = digits; *high != '\0'; ++high)
        for (const char* low = digits; *low != '\0'; ++low) {
            // The pair fills the red and blue digits and, reversed, the green ones, so a0 gives
            // [a00aa0]. With 22 digits in both cases that makes 484 tags, mixed-case pairs among
            // them.
            const std::string tag = std::string("[") + *high + *low + *low + *high + *high + *low + "]";
            int32_t index = 0;
            EXPECT_TRUE(PelkText::ReadTag(Text(tag.c_str()), index)) << tag;
        }
}

TEST_F(PelkTextMarkup, SixDigitColoursTakeTheCurrentAlphaAndPremultiplyWhenAsked)
{
    // Premultiplying scales alpha as well as the colour: red at alpha 0.5 becomes 0.5 with alpha
    // 0.5 × 0.5 = 0.25. An eight-digit tag uses its own alpha for this and ignores the one on the
    // stack.
    const struct Case {
        float topAlpha;
        const char* tag;
        bool premultiply;
        OE::Color pushed;
    } cases[] = {
        {0.5f, "[FF0000]", false, {1, 0, 0, 0.5f}},
        {0.5f, "[FF0000]", true, {0.5f, 0, 0, 0.25f}},
        {1.0f, "[FF0000]", true, {1, 0, 0, 1}},
        {1.0f, "[FF000080]", true, {128 / 255.0f, 0, 0, 128 / 255.0f * 128 / 255.0f}},
        {0.5f, "[FF0000FF]", true, {1, 0, 0, 1}},  // eight digits keep their own alpha
    };
    for (const Case& c : cases) {
        TagState state;
        // The only entry is also the top one, whose alpha a six-digit tag takes over.
        state.colors = StackOf(OE::Color(1, 1, 1, c.topAlpha));
        int32_t index = 0;
        ASSERT_TRUE(state.Read(Text(c.tag), index, c.premultiply)) << c.tag;
        ExpectColor((*state.colors)[state.colors->size - 1], c.pushed, c.tag);
    }
    // With nothing on the stack there is no alpha to take over, and the pushed colour lands at
    // index 0.
    TagState empty;
    empty.colors = BufferList<OE::Color>::New();
    int32_t index = 0;
    ASSERT_TRUE(empty.Read(Text("[00FF00]"), index));
    ExpectColor((*empty.colors)[0], OE::Color(0, 1, 0, 1), "an empty stack gives alpha 1");
}

TEST_F(PelkTextMarkup, TwoHexDigitsSetTheTagAlpha)
{
    int32_t index = 0;
    // Two digits set the static tagAlpha and push no colour: hex 80 is 128, and the four
    // characters of the tag are passed.
    EXPECT_TRUE(PelkText::ReadTag(Text("[80]rest"), index));
    EXPECT_EQ(index, 4);
    EXPECT_FLOAT_EQ(PelkText::tagAlpha, 128 / 255.0f);
    index = 0;
    EXPECT_TRUE(PelkText::ReadTag(Text("[fF]"), index));
    EXPECT_FLOAT_EQ(PelkText::tagAlpha, 1.0f);
    index = 0;
    // The refused tag must not touch the alpha, which still holds the 1 set by [fF].
    EXPECT_FALSE(PelkText::ReadTag(Text("[8G]"), index));
    EXPECT_FLOAT_EQ(PelkText::tagAlpha, 1.0f);
}

TEST_F(PelkTextMarkup, AnOpenLinkTagSwallowsTheRest)
{
    ScriptString* text = Text("go [url=http://x no end");
    int32_t index = 3;
    // Without a closing bracket the link tag runs to the end of the text, so index becomes the
    // length and stripping keeps only "go ". Closed link tags lose just the tags, and the words
    // between them stay.
    EXPECT_TRUE(PelkText::ReadTag(text, index));
    EXPECT_EQ(index, text->Length());
    EXPECT_EQ(Utf8(PelkText::StripSymbols(text)), "go ");
    EXPECT_EQ(Utf8(PelkText::StripSymbols(Text("[url=a]here[/url] and [url=b]there[/url]"))), "here and there");
}

TEST_F(PelkTextMarkup, EncodedColourTextPushesItsColourAndPopsItAtTheEnd)
{
    // 0.5 × 255 = 127.5 is written as 80, which is 128, so the colour read back below is 128 / 255
    // and not 0.5.
    const OE::Color orange(1, 0.5f, 0, 1);
    ScriptString* encoded = PelkText::EncodeColor(Text("Go"), orange);
    EXPECT_EQ(Utf8(encoded), "[FF8000]Go[-]");
    // A null text is encoded like an empty one, leaving just the pair of tags.
    EXPECT_EQ(Utf8(PelkText::EncodeColor(nullptr, orange)), "[FF8000][-]");

    TagState state;
    state.colors = StackOf(OE::Color(1, 1, 1, 1));
    int32_t index = 0;
    ASSERT_TRUE(state.Read(encoded, index));
    ASSERT_EQ(state.colors->size, 2);
    ExpectColor((*state.colors)[1], OE::Color(1, 128 / 255.0f, 0, 1), "pushed");
    // [FF8000] is 8 characters and Go is 2, so the closing tag starts at 10 and ends at the
    // length, 13.
    index = 10;
    ASSERT_TRUE(state.Read(encoded, index));
    EXPECT_EQ(index, encoded->Length());
    EXPECT_EQ(state.colors->size, 1);
}

TEST_F(PelkTextMarkup, ColoursParseAndEncodeInHexDigits)
{
    // The offset names the first digit, here 1 to step over the x; the colour parsers look for no
    // bracket.
    ExpectColor(PelkText::ParseColor32(Text("x11223380"), 1), OE::Color(0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 128 / 255.0f),
                "eight digits with alpha");
    ExpectColor(PelkText::ParseColor24(Text("FF0080"), 0), OE::Color(1, 0, 128 / 255.0f, 1), "six digits");
    ExpectColor(PelkText::ParseColor(Text("ff0080"), 0), OE::Color(1, 0, 128 / 255.0f, 1), "lower case");
    ExpectColor(PelkText::ParseColor24(Text("FF"), 0), OE::Color(1, 1, 1, 1), "missing digits read as F");
    ExpectColor(PelkText::ParseColor24(nullptr, 0), OE::Color(1, 1, 1, 1), "no text");
    // ParseAlpha is given the bracket's index instead and reads the two digits after it: hex 40 is
    // 64. Where they are missing they read as F, giving 1.
    EXPECT_FLOAT_EQ(PelkText::ParseAlpha(Text("[40]"), 0), 64 / 255.0f);
    EXPECT_FLOAT_EQ(PelkText::ParseAlpha(Text("["), 0), 1.0f);

    // EncodeColor leaves alpha out, while EncodeColor32 adds it: 0.2 × 255 = 51, hex 33.
    EXPECT_EQ(Utf8(PelkText::EncodeColor(OE::Color(0, 0.5f, 1, 0.2f))), "0080FF");
    // Channels outside 0 to 1 are held to that range before scaling, so 2 gives FF and -1 gives
    // 00; 0.25 × 255 = 63.75 rounds to 64, hex 40.
    EXPECT_EQ(Utf8(PelkText::EncodeColor24(OE::Color(2, -1, 0.25f, 1))), "FF0040");
    EXPECT_EQ(Utf8(PelkText::EncodeColor32(OE::Color(0, 0.5f, 1, 0.2f))), "0080FF33");

    const struct {
        float alpha;
        const char* digits;
    } alphas[] = {{0, "00"}, {1, "FF"}, {0.5f, "80"}, {2, "FF"}, {-1, "00"}, {std::numeric_limits<float>::quiet_NaN(), "00"},
                  {0.25f, "40"}};
    for (const auto& a : alphas)
        EXPECT_EQ(Utf8(PelkText::EncodeAlpha(a.alpha)), a.digits) << a.alpha;

    for (char16_t ch : std::u16string(u"09afAF"))
        EXPECT_TRUE(PelkText::IsHexDigit(ch)) << static_cast<int>(ch);
    // The characters just outside 0 to 9, a to f and A to F, where an off-by-one range check would
    // slip, and a decimal digit that is not ASCII.
    for (char16_t ch : std::u16string(u"/:`g@G \u0660"))
        EXPECT_FALSE(PelkText::IsHexDigit(ch)) << static_cast<int>(ch);
}

TEST_F(PelkTextMarkup, StripSymbolsRemovesEveryRecognisedTag)
{
    // Null comes back as null, not as an empty string.
    EXPECT_EQ(PelkText::StripSymbols(nullptr), nullptr);
    ScriptString* plain = Text("no tags [here");
    EXPECT_EQ(PelkText::StripSymbols(plain), plain) << "a text without tags is handed back";
    // In "[[b]b]" the tag at index 1 is removed and reading goes on from there, so the "[b]" that
    // now forms from index 0 is never read as a tag.
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"[b]bold[/b] [FF0000]red[-] [80]half", "bold red half"},
        {"[sub]2[/sub][sup]3[/sup]", "23"},
        {"[[b]b]", "[b]"},  // what follows a removed tag is read from where it was
        {"[b][i][u][s][c]", ""},
        {"a[", "a["},
        {"[FF00GG]x", "[FF00GG]x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(PelkText::StripSymbols(Text(c.text))), c.stripped) << c.text;
}

}  // namespace PelkTextMarkupTests
