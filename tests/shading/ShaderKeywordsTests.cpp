/*
 * Checks how keyword names get their indices and how an index becomes a bit of a keyword set. The
 * registry is global and each test expects the first new keyword at 19, so each has to start with
 * only the built-in ones registered.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/shading/ShaderKeywords.h"

TEST(ShaderKeywords, BuiltinsComeFirstAndNewNamesFollow)
{
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("SHADOWS_SCREEN"), 7);
    EXPECT_EQ(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 19);
    // Keywords keep their case.
    EXPECT_EQ(GetShaderKeywordIndex("spot"), 20);
}

TEST(ShaderKeywords, AFullRegistryAnswers64AndEnablesNothing)
{
    // The built-in keywords hold 0 to 18, so K19 to K63 take the remaining 45 places.
    for (int i = 19; i < kMaxShaderKeywords; ++i)
        EXPECT_EQ(GetShaderKeywordIndex(("K" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), kMaxShaderKeywords);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), kMaxShaderKeywords);
    EXPECT_EQ(GetShaderKeywordIndex("K63"), 63);

    const char* names[] = {"ONE_TOO_MANY", "SPOT", "K63", "ANOTHER"};
    // SPOT sets bit 0 and K63 bit 63; the two names that found no place add no bit.
    EXPECT_EQ(MakeKeywordSet(names, 4), 1u | (KeywordSet{1} << 63));
    KeywordSet set = 0;
    EnableKeyword(set, "ONE_TOO_MANY");
    EXPECT_EQ(set, 0u);
    // An index outside 0 to 63 gives an empty set, where a plain shift by it would be undefined.
    EXPECT_EQ(KeywordBit(kMaxShaderKeywords), 0u);
    EXPECT_EQ(KeywordBit(-1), 0u);
}

TEST(ShaderKeywords, CleanupStartsAgainFromTheBuiltins)
{
    GetShaderKeywordIndex("FIRST");
    EXPECT_EQ(GetShaderKeywordIndex("SECOND"), 20);
    CleanupShaderKeywordRegistry();
    // SECOND had 20 with FIRST ahead of it; once both are forgotten it is the first new name and
    // gets 19.
    EXPECT_EQ(GetShaderKeywordIndex("SECOND"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
}
