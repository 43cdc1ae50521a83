// UTF-8 to UTF-16 and back: the characters of each length, the sequences the
// strict rules refuse, input cut off inside a character, a full target and
// the lenient handling of a lone surrogate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/core/utility/UnicodeConversion.h"

namespace {

// The expected units are compared for failing cases too, so valid characters in front of a bad
// sequence must still be delivered.
struct Utf8Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ConversionResult result;
    std::vector<char16_t> units;  // what is written before the result
};

TEST(UnicodeConversion, Utf8ToUtf16FollowsTheStrictRules)
{
    // The four-byte case decodes to 0x1F600. Less 0x10000 that is 0xF600, whose upper ten bits
    // 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. A short sequence counts as exhausted
    // only while the bytes present are valid: E2 82 could still be completed, but C3 41 is already
    // wrong.
    const Utf8Case cases[] = {
        {"ASCII", {'a', 'b'}, ConversionResult::kComplete, {u'a', u'b'}},
        {"two bytes", {0xC3, 0xA9}, ConversionResult::kComplete, {0x00E9}},
        {"three bytes", {0xE2, 0x82, 0xAC}, ConversionResult::kComplete, {0x20AC}},
        {"four bytes: a surrogate pair", {0xF0, 0x9F, 0x98, 0x80}, ConversionResult::kComplete, {0xD83D, 0xDE00}},
        {"overlong", {'a', 0xC0, 0x80}, ConversionResult::kSourceIllegal, {u'a'}},
        {"overlong three bytes", {0xE0, 0x80, 0x80}, ConversionResult::kSourceIllegal, {}},
        {"encoded surrogate", {0xED, 0xA0, 0x80}, ConversionResult::kSourceIllegal, {}},
        {"past U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, ConversionResult::kSourceIllegal, {}},
        {"five-byte form", {0xF8, 0x88, 0x80, 0x80, 0x80}, ConversionResult::kSourceIllegal, {}},
        {"stray continuation", {0x80}, ConversionResult::kSourceIllegal, {}},
        {"bad trailing byte", {0xC3, 0x41}, ConversionResult::kSourceIllegal, {}},
        {"cut off", {'a', 0xE2}, ConversionResult::kSourceExhausted, {u'a'}},
        {"cut off after two of three", {0xE2, 0x82}, ConversionResult::kSourceExhausted, {}},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char16_t> out(8);
        const uint8_t* source = c.bytes.data();
        char16_t* target = out.data();
        // Both positions are passed by reference and moved by the call. The distance target has
        // travelled is the number of units written, which the resize below relies on.
        EXPECT_EQ(ConvertUtf8ToUtf16(source, source + c.bytes.size(), target, out.data() + out.size(), false),
                  c.result);
        out.resize(static_cast<size_t>(target - out.data()));
        EXPECT_EQ(out, c.units);
    }
}

TEST(UnicodeConversion, AFullTargetLeavesTheCharacterThatDidNotFit)
{
    const uint8_t bytes[] = {'a', 0xF0, 0x9F, 0x98, 0x80};
    // The source must stay at the lead byte F0 and no half pair may be written, so that a call
    // with a fresh target can resume there.
    char16_t out[2] = {};
    const uint8_t* source = bytes;
    char16_t* target = out;
    EXPECT_EQ(ConvertUtf8ToUtf16(source, bytes + sizeof bytes, target, out + 2, false),
              ConversionResult::kTargetExhausted);
    EXPECT_EQ(source, bytes + 1) << "the pair needs two units; one is left";
    EXPECT_EQ(target, out + 1);

    const char16_t units[] = {u'a', 0x20AC};
    // The 'a' takes one byte and 0x20AC needs three (E2 82 AC), but only two are left.
    uint8_t small[3] = {};
    const char16_t* from = units;
    uint8_t* to = small;
    EXPECT_EQ(ConvertUtf16ToUtf8(from, units + 2, to, small + 3, false), ConversionResult::kTargetExhausted);
    EXPECT_EQ(from, units + 1);
    EXPECT_EQ(to, small + 1);
}

TEST(UnicodeConversion, Utf16ToUtf8EncodesPairsAndLoneSurrogatesOnlyWhenLenient)
{
    // Lenient mode writes a lone surrogate as a plain three-byte character: 0xD83D splits into the
    // bits 1101, 100000 and 111101, giving ED A0 BD. In strict mode the conversion stops at it and
    // keeps what came before.
    const struct {
        const char* name;
        std::vector<char16_t> units;
        bool lenient;
        ConversionResult result;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"two bytes", {0x00E9}, false, ConversionResult::kComplete, {0xC3, 0xA9}},
        {"pair", {0xD83D, 0xDE00}, false, ConversionResult::kComplete, {0xF0, 0x9F, 0x98, 0x80}},
        {"lone low, strict", {u'a', 0xDC00}, false, ConversionResult::kSourceIllegal, {'a'}},
        {"lone low, lenient", {0xDC00}, true, ConversionResult::kComplete, {0xED, 0xB0, 0x80}},
        {"high before a letter, strict", {0xD83D, u'a'}, false, ConversionResult::kSourceIllegal, {}},
        {"high at the end, lenient", {0xD83D}, true, ConversionResult::kComplete, {0xED, 0xA0, 0xBD}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out(12);
        const char16_t* source = c.units.data();
        uint8_t* target = out.data();
        EXPECT_EQ(ConvertUtf16ToUtf8(source, source + c.units.size(), target, out.data() + out.size(), c.lenient),
                  c.result);
        out.resize(static_cast<size_t>(target - out.data()));
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(UnicodeConversion, TheWrappersAnswerFalseWithNothingOnAnIllegalSequence)
{
    std::vector<char16_t> units;
    EXPECT_TRUE(Utf8StringToUtf16("caf\xC3\xA9 \xE2", units)) << "a character cut off at the end is left out";
    EXPECT_EQ(units, (std::vector<char16_t>{u'c', u'a', u'f', 0x00E9, u' '}));
    // The vector still holds the previous text. A failure has to empty it, and the valid 'a' in
    // front of the bad bytes is dropped as well.
    EXPECT_FALSE(Utf8StringToUtf16("a\xC0\x80", units));
    EXPECT_TRUE(units.empty());

    char16_t buffer[4] = {};
    // The start value 99 shows that the count is set to zero on failure instead of being left
    // alone.
    size_t count = 99;
    EXPECT_FALSE(Utf8ToUtf16("\xED\xA0\x80", 3, buffer, count));
    EXPECT_EQ(count, 0u);

    // Needs 1 + 4 + 3 = 8 bytes, which fits the 12 below.
    const char16_t round[] = {u'x', 0xD83D, 0xDE00, 0xDC00};
    char bytes[12] = {};
    ASSERT_TRUE(Utf16ToUtf8(round, 4, bytes, count)) << "lenient: the lone low surrogate is encoded";
    EXPECT_EQ(std::string(bytes, count), "x\xF0\x9F\x98\x80\xED\xB0\x80");
    std::vector<char16_t> back;
    // Text with a lone surrogate therefore does not survive the round trip: the writer is lenient
    // but the reader is strict.
    EXPECT_FALSE(Utf8StringToUtf16(std::string(bytes, count), back)) << "an encoded surrogate is never read back";
}

}  // namespace
