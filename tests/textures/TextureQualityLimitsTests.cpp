/*
 * Checks the global anisotropy limits and master texture limit through their setters and getters.
 * The settings outlive each test and no fixture resets them here, so a test starts from whatever
 * the one before it left.
 */
#include <gtest/gtest.h>

#include "Runtime/textures/TextureQualityLimits.h"
#include "tests/ConsoleCapture.h"

// Reads the start values, so it has to run before a test that leaves other settings behind.
TEST(TextureQualityLimits, StartPerTextureWithTheFullRangeAndFullResolution)
{
    EXPECT_EQ(GetAnisotropicFilteringMode(), 1);
    EXPECT_EQ(GetAnisoLimits().minimum, 1);
    EXPECT_EQ(GetAnisoLimits().maximum, 16);
    EXPECT_EQ(GetMasterTextureLimit(), 0);
}

TEST(TextureQualityLimits, EachModeSetsItsLimits)
{
    struct Case {
        int32_t mode;
        int32_t minimum;
        int32_t maximum;
    };
    // Modes other than 0 and 2 get the full range and are stored as given. Neighbouring rows
    // differ in mode because an unforced call with the current mode would not set the limits.
    const Case cases[] = {{0, 1, 1}, {2, 9, 16}, {1, 1, 16}, {5, 1, 16}, {-1, 1, 16}, {0, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        SetAnisotropicFilteringMode(c.mode, false);
        EXPECT_EQ(GetAnisotropicFilteringMode(), c.mode);
        EXPECT_EQ(GetAnisoLimits().minimum, c.minimum);
        EXPECT_EQ(GetAnisoLimits().maximum, c.maximum);
    }
}

TEST(TextureQualityLimits, TheSameModeChangesNothingUnlessForced)
{
    SetAnisotropicFilteringMode(2, false);
    // A caller that needs the full range for a while sets the limits by hand.
    SetAnisoLimits(16, 16);
    SetAnisotropicFilteringMode(2, false);
    EXPECT_EQ(GetAnisoLimits().minimum, 16);
    // Forcing recomputes the limits from the mode, so the minimum set by hand goes from 16 back to
    // 9.
    SetAnisotropicFilteringMode(2, true);
    EXPECT_EQ(GetAnisoLimits().minimum, 9);
    EXPECT_EQ(GetAnisoLimits().maximum, 16);
}

TEST(TextureQualityLimits, LimitsOutOfRangeAreReportedButKept)
{
    ConsoleCapture console;
    SetAnisoLimits(0, 17);
    EXPECT_EQ(ConsoleCapture::Count("gUserMinAniso < 1"), 1u);
    EXPECT_EQ(ConsoleCapture::Count("gUserMaxAniso > 16"), 1u);
    EXPECT_EQ(GetAnisoLimits().minimum, 0);
    EXPECT_EQ(GetAnisoLimits().maximum, 17);
    SetAnisoLimits(1, 16);
    // The shared prefix matches both messages; a count still at 2 shows that a valid range reports
    // nothing.
    EXPECT_EQ(ConsoleCapture::Count("gUserM"), 2u);
}

TEST(TextureQualityLimits, TheMasterTextureLimitIsStored)
{
    SetMasterTextureLimit(2, true);
    EXPECT_EQ(GetMasterTextureLimit(), 2);
    SetMasterTextureLimit(0, false);
    EXPECT_EQ(GetMasterTextureLimit(), 0);
}
