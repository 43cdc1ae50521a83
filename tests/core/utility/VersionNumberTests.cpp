#include <gtest/gtest.h>

#include "Runtime/core/utility/VersionNumber.h"

TEST(VersionStringToNumber, PacksVersionTexts)
{
    struct Case {
        const char* text;
        uint32_t packed;
    };
    const Case cases[] = {
        {"1.2.3b4", 0x01236004u},
        {"4", 0x04008000u},
        {"10.1.0p3", 0x1010a003u},
        {"", 0u},
        {"3.5.7f123", 0x03578123u},
        {"4.6.2F12", 0x04628012u},   // upper-case letter, two-digit build
        {"2.0.0d1", 0x02002001u},
        {"2.0.0a1", 0x02004001u},
        {"2.0.0r9", 0x02008009u},
        {"2.0.0x1", 0x02000001u},     // any other letter: type 0
        {"1.", 0x01008000u},          // "." at the end stops the parse
        {"1.2.", 0x01208000u},
        {"4.6", 0x04608000u},
        {"9.0.1", 0x09018000u},       // "9" after the first digit is no second major digit
        {"19.1", 0x01000000u},          // so "19" reads as major 1, letter "9"
        {"5.0.0a1234", 0x05004123u},  // at most three build digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(VersionStringToNumber(c.text)), c.packed) << c.text;
}

TEST(VersionStringToNumber, BuildNumberFillsTheLowDigits)
{
    EXPECT_EQ(VersionStringToNumber("3.4.0f123") & 0xffff, 0x8123);
    EXPECT_EQ(VersionStringToNumber("3.4.0f1") & 0xffff, 0x8001);
}

TEST(VersionStringToNumber, PackedNumbersOrderLikeVersions)
{
    EXPECT_LT(VersionStringToNumber("3.5.0b2"), VersionStringToNumber("3.5.0f1"));
    EXPECT_LT(VersionStringToNumber("3.5.0f1"), VersionStringToNumber("3.5.0p1"));
    EXPECT_LT(VersionStringToNumber("3.5.0p9"), VersionStringToNumber("3.5.1a1"));
    EXPECT_LT(VersionStringToNumber("9.9.9"), VersionStringToNumber("10.0.0a1"));
}
