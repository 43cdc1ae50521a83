// orvane-test: game-scripts
// The volume fader: fade-in and fade-out factors on its clock, a fade-in that
// takes over from a fade-out, and a fade-out that shortens a running one.
#include <gtest/gtest.h>

#include "Scripts/AudioToolkit/VolumeFader.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace VolumeFaderTests {

using AudioToolkit::VolumeFader;

// Drives a fader by setting its clock directly and reading the factor at chosen times. Each test
// schedules fades relative to the current clock, so the time must be set before FadeIn or FadeOut
// is called. At then moves the clock and asks for the factor, and the state getters answer for the
// time it left behind.
class VolumeFaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        fader = VolumeFader::New();
    }
    // The factor at that time, and whether it reports the fade-out complete.
    float At(double time, bool* fadedOut = nullptr)
    {
        // Time is set and not advanced, so a test can also step back to before a fade.
        fader->time = time;
        bool out = false;
        const float factor = fader->Get(out);
        if (fadedOut != nullptr)
            *fadedOut = out;
        return factor;
    }

    VolumeFader* fader = nullptr;
};

TEST_F(VolumeFaderTest, WithoutFadesTheFactorIsOne)
{
    bool fadedOut = true;
    EXPECT_FLOAT_EQ(At(5.0, &fadedOut), 1.0f);
    EXPECT_FALSE(fadedOut);
    EXPECT_FALSE(fader->get_isFadingOutOrScheduled());
    EXPECT_FALSE(fader->get_isFadingOut());
    EXPECT_FALSE(fader->get_isFadeOutComplete());
    EXPECT_FALSE(fader->get_isFadingIn());
}

TEST_F(VolumeFaderTest, AFadeOutFallsLinearlyAndReportsItsEnd)
{
    fader->time = 2.0;
    fader->FadeOut(1.0f, 0.5f);
    // Start is the clock plus the delay, 2 + 0.5, and the fade ends one second later at 3.5.
    EXPECT_DOUBLE_EQ(fader->fadeOutStart, 2.5);
    struct Case {
        double time;
        float factor;
        bool fadedOut, fading, complete;
    };
    // At 2.75 a quarter of the second has passed, which leaves 0.75. At exactly 3.5 the fade
    // already counts as complete and no longer as fading.
    for (const Case& c : {Case{2.4, 1.0f, false, false, false}, Case{2.75, 0.75f, false, true, false},
                          Case{3.25, 0.25f, false, true, false}, Case{3.5, 0.0f, true, false, true},
                          Case{9.0, 0.0f, true, false, true}})
    {
        bool fadedOut = false;
        EXPECT_NEAR(At(c.time, &fadedOut), c.factor, 1e-6) << c.time;
        EXPECT_EQ(fadedOut, c.fadedOut) << c.time;
        EXPECT_EQ(fader->get_isFadingOut(), c.fading) << c.time;
        EXPECT_EQ(fader->get_isFadeOutComplete(), c.complete) << c.time;
        // Holds for all the times, before the start and after the end as well.
        EXPECT_TRUE(fader->get_isFadingOutOrScheduled());
    }
}

TEST_F(VolumeFaderTest, AZeroLengthFadeOutCutsOnceItsStartHasPassed)
{
    fader->time = 1.0;
    fader->FadeOut(0.0f, 0.0f);
    bool fadedOut = true;
    // At the very start time the factor is still 1; the cut comes with the first later reading.
    EXPECT_FLOAT_EQ(At(1.0, &fadedOut), 1.0f);
    EXPECT_FALSE(fadedOut);
    EXPECT_FLOAT_EQ(At(1.01, &fadedOut), 0.0f);
    EXPECT_TRUE(fadedOut);
}

TEST_F(VolumeFaderTest, AFadeInRisesOnlyInsideItsWindow)
{
    fader->time = 1.0;
    // The window runs from 1 to 3, so the clock at 2 stands halfway and gives 0.5.
    fader->FadeIn(2.0f, false);
    EXPECT_NEAR(At(1.0), 0.0f, 1e-6);
    EXPECT_TRUE(fader->get_isFadingIn());
    EXPECT_NEAR(At(2.0), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(At(3.0), 1.0f);
    EXPECT_FALSE(fader->get_isFadingIn());
    EXPECT_FLOAT_EQ(At(0.5), 1.0f) << "before its start the fade-in does not act";
    // 0.5 of 2 seconds is 0.25, and past the end the value stays at 1. With length 0 any time
    // after the start gives 1, and the start itself gives 0.
    EXPECT_FLOAT_EQ(VolumeFader::FadeInValue(0.5, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ(VolumeFader::FadeInValue(3.0, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(VolumeFader::FadeInValue(0.1, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(VolumeFader::FadeInValue(0.0, 0.0f), 0.0f);
}

TEST_F(VolumeFaderTest, AFadeInThatCancelsAFadeOutGoesOnFromTheCurrentLevel)
{
    fader->time = 2.0;
    fader->FadeOut(1.0f, 0.0f);
    const float level = At(2.5);
    ASSERT_NEAR(level, 0.5f, 1e-6);
    // Continues as if the fade-in had begun at 2.0: it is at 0.5 now, at 0.75 by 2.75 and full at
    // 3.0, after half of its nominal second.
    fader->FadeIn(1.0f, true);
    EXPECT_FALSE(fader->get_isFadingOutOrScheduled());
    EXPECT_NEAR(At(2.5), level, 1e-6) << "no jump";
    EXPECT_NEAR(At(2.75), 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(At(3.0), 1.0f);

    fader->Reset();
    fader->time = 2.0;
    fader->FadeOut(1.0f, 0.0f);
    fader->time = 2.5;
    fader->FadeIn(1.0f, false);
    EXPECT_TRUE(fader->get_isFadingOutOrScheduled()) << "kept without the cancel flag";
    // Both fades act and their factors multiply: the fade-out has fallen to 0.25, and the fade-in,
    // which started at 2.5, has risen to 0.25.
    EXPECT_NEAR(At(2.75), 0.25f * 0.25f, 1e-6);
}

TEST_F(VolumeFaderTest, AShorterFadeOutShortensTheRunningOneWithoutAJump)
{
    fader->time = 1.0;
    fader->FadeOut(4.0f, 0.0f);
    const float level = At(2.0);
    ASSERT_NEAR(level, 0.75f, 1e-6);
    // The running fade would end at 5, the new one at 3. To be at 0.75 now and at 0 by 3, the line
    // needs a length of 1 / 0.75, about 1.333, and a start near 1.667; at 2.5 that gives 0.375.
    fader->FadeOut(1.0f, 0.0f);
    EXPECT_NEAR(At(2.0), level, 1e-5) << "the level goes on from where it was";
    EXPECT_NEAR(At(2.5), 0.375f, 1e-5);
    bool fadedOut = false;
    // Read just past 3, since the derived start and length are rounded.
    EXPECT_FLOAT_EQ(At(3.01, &fadedOut), 0.0f);
    EXPECT_TRUE(fadedOut) << "and reaches 0 with the new fade";

    const double start = fader->fadeOutStart;
    const float length = fader->fadeOutLength;
    fader->time = 2.0;
    // Would end at 7, after the running fade's 3, so start and length stay.
    fader->FadeOut(5.0f, 0.0f);
    EXPECT_DOUBLE_EQ(fader->fadeOutStart, start) << "a fade that ends later is ignored";
    EXPECT_FLOAT_EQ(fader->fadeOutLength, length);
    fader->time = 3.0;
    // The running fade ends right now, at 3, and the new one would end at 3.5, so it is ignored
    // too.
    fader->FadeOut(0.5f, 0.0f);
    EXPECT_DOUBLE_EQ(fader->fadeOutStart, start) << "nor does one change a fade that ends now";
}

TEST_F(VolumeFaderTest, AStartAtZeroCountsTheWindowFromTheClockOrigin)
{
    fader->time = 0.0;
    // A start of 0 is a real start and must not be taken for "no fade"; the values after Reset
    // show that -1 marks that.
    fader->FadeOut(2.0f, 0.0f);
    EXPECT_NEAR(At(1.0), 0.5f, 1e-6);
    EXPECT_TRUE(fader->get_isFadingOut());
    At(2.0);
    EXPECT_TRUE(fader->get_isFadeOutComplete());

    fader->Reset();
    EXPECT_FLOAT_EQ(fader->fadeOutLength, -1.0f);
    EXPECT_DOUBLE_EQ(fader->fadeInStart, -1.0);
    EXPECT_DOUBLE_EQ(fader->time, 0.0);
    // This form takes the start time itself, here 0, in place of the current clock.
    fader->FadeIn(1.0f, 0.0, false);
    EXPECT_TRUE(fader->get_isFadingIn());
    EXPECT_NEAR(At(0.5), 0.5f, 1e-6);
}

}  // namespace VolumeFaderTests
