/*
 * Checks the string helpers against literal inputs and results: prefixes, comparison, number
 * parsing, formatting, concatenation and hex conversion. The tests share no state, so each can run
 * alone. Comparisons are checked for the exact difference and not just its sign.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "Runtime/core/utility/StringUtility.h"

TEST(StringUtility, StartsWithComparesThePrefixBytes)
{
    EXPECT_TRUE(StartsWith("hello", "he"));
    EXPECT_TRUE(StartsWith("hello", "hello"));
    EXPECT_TRUE(StartsWith("hello", ""));
    EXPECT_FALSE(StartsWith("he", "hello"));
    EXPECT_FALSE(StartsWith("hello", "hE"));
    EXPECT_TRUE(StartsWith(CoreString("Shader/Lit"), "Shader/"));
}

TEST(StringUtility, ComparisonsReturnSignedCharacterDifferences)
{
    EXPECT_EQ(CompareCString("abc", "abc"), 0);
    EXPECT_EQ(CompareCString("abc", "abd"), -1);
    // The shorter text supplies its terminator, so the result is 'd' - 0 = 100.
    EXPECT_EQ(CompareCString("abcd", "abc"), 'd');
    EXPECT_EQ(CompareCString("Z", "a"), 'Z' - 'a');
    // Bytes above 0x7f compare as negative characters.
    EXPECT_EQ(CompareCString("\xe9", "a"), -23 - 'a');

    EXPECT_EQ(CompareIgnoreCaseAscii("MiXeD", "mixed"), 0);
    // The difference is taken on the folded characters.
    EXPECT_EQ(CompareIgnoreCaseAscii("Z", "a"), 'z' - 'a');
    // Without folding, 'a' - 'B' would be 31 and the sign would flip; folded it is -1.
    EXPECT_EQ(CompareIgnoreCaseAscii("a", "B"), 'a' - 'b');
    EXPECT_EQ(CompareIgnoreCaseAscii("ab", "AB_"), -'_');
    EXPECT_EQ(CompareIgnoreCaseAscii("\xc9", "\xe9"), -32);  // only A-Z fold
}

TEST(StringUtility, ParseIntAndFormatInt)
{
    EXPECT_EQ(ParseInt("  -42xyz"), -42);
    EXPECT_EQ(ParseInt("+17"), 17);
    // The value does not fit in 32 bits, so the result type has to be wider.
    EXPECT_EQ(ParseInt("9000000000"), 9000000000LL);
    EXPECT_EQ(ParseInt("x1"), 0);
    // INT_MIN has no positive counterpart in an int, so negating it as an int before writing
    // digits would overflow.
    EXPECT_EQ(FormatInt(INT_MIN), "-2147483648");
    EXPECT_EQ(FormatInt(305), "305");
}

TEST(StringUtility, ParseFloatPrefixReadsSignDigitsAndFraction)
{
    struct Case {
        const char* text;
        float value;
        size_t length;
    };
    // An exponent is not read: "1.25e3" stops at the 'e' with value 1.25 and length 4.
    const Case cases[] = {
        {"-2.5x", -2.5f, 4}, {"7.", 7.0f, 2},       {"+3", 3.0f, 2},     {".5", 0.5f, 2},
        {"1.25e3", 1.25f, 4}, {"abc", 0.0f, 0},     {"12.0625;", 12.0625f, 7},
    };
    for (const Case& c : cases) {
        // The start value 999 shows that the length is written even when nothing was parsed, as
        // for "abc".
        size_t length = 999;
        EXPECT_FLOAT_EQ(ParseFloatPrefix(c.text, &length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    EXPECT_FLOAT_EQ(ParseFloatPrefix("0.1", nullptr), 0.1f);
}

TEST(StringUtility, PrintfToStringFormatsAndCutsLongResults)
{
    EXPECT_EQ(PrintfToString("%d-%s-%.2f", 5, "x", 1.5), "5-x-1.50");
    EXPECT_EQ(PrintfToString("%s", ""), "");

    const std::string longArgument(20000, 'q');
    std::string expected(kMaxFormattedLength, 'q');
    // The mark near the start shows that a long result keeps its beginning and loses its end.
    expected[10] = 'Z';
    std::string argument = longArgument;
    argument[10] = 'Z';
    const CoreString result = PrintfToString("%s", argument.c_str());
    EXPECT_EQ(std::string(result.c_str(), result.size()), expected);

    const std::string fits(kMaxFormattedLength, 'w');
    EXPECT_EQ(PrintfToString("%s", fits.c_str()).size(), kMaxFormattedLength);
    // One character over the limit: the '!' is dropped and the last 'w' stays.
    EXPECT_EQ(PrintfToString("%s!", fits.c_str()).back(), 'w');
}

TEST(StringUtility, ConcatenationMakesNewTexts)
{
    EXPECT_EQ(ConcatCStrings("Assets/", "car.mat"), "Assets/car.mat");
    const CoreString base("left");
    EXPECT_EQ(AppendCString(base, "+right"), "left+right");
    EXPECT_EQ(base, "left");
}

TEST(StringUtility, HexRoundTrip)
{
    const unsigned char bytes[] = {0x01, 0xab, 0xff, 0x00, 0x7f};
    EXPECT_EQ(BytesToHexString(bytes, sizeof(bytes)), "01abff007f");

    // The untouched '#' after the two digits shows that no terminator is written.
    char text[4] = {'#', '#', '#', '#'};
    BytesToHex(bytes, 1, text);
    EXPECT_EQ(std::string(text, 4), "01##");

    unsigned char decoded[5] = {};
    ASSERT_TRUE(HexToBytes("01ABff007F", sizeof(decoded), decoded));
    EXPECT_EQ(std::memcmp(decoded, bytes, sizeof(bytes)), 0);
}

TEST(StringUtility, HexToBytesRejectsMalformedText)
{
    struct Case {
        const char* hex;
        size_t byteCount;
    };
    const Case rejected[] = {
        {"0g", 1},    // not a hex digit
        {"zz", 1},
        {"abc", 1},   // odd length
        {"a", 0},
        {"abcd", 3},  // fewer digits than the bytes asked for
        {"", 1},
        {"12 4", 2},
    };
    for (const Case& c : rejected) {
        // The marker must survive a failure. In "12 4" the first pair is valid, so storing bytes
        // before the whole text is checked would overwrite it.
        unsigned char out[4] = {0xee, 0xee, 0xee, 0xee};
        EXPECT_FALSE(HexToBytes(c.hex, c.byteCount, out)) << c.hex;
        EXPECT_EQ(out[0], 0xee) << c.hex;
    }
    unsigned char out[1] = {0xee};
    EXPECT_TRUE(HexToBytes("10ff", 1, out));  // extra digits beyond the count are not read
    EXPECT_EQ(out[0], 0x10);
}
