/*
 * Checks how a model identifier becomes a generation number, and how screen density and rendering
 * size follow from that number. The first three tests pass values straight to the mapping
 * functions; the last two install a device profile and ask the process-wide getters. Since a
 * nonzero generation is kept once derived, the order of steps in those tests matters, and each
 * needs a process in which no generation has been derived yet.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceGeneration.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/DeviceProfile.h"

namespace {

// Starts from the host's profile and changes the model alone, so a changed answer can come only
// from the model.
void AnswerAsModel(const std::string& model)
{
    DeviceProfile profile = HostDeviceProfile(640, 960);
    profile.model = model;
    SetDeviceProfile(profile);
}

}  // namespace

TEST(DeviceGeneration, ModelIdentifiersGiveTheirGeneration)
{
    struct Case {
        const char* model;
        int generation;
    };
    // The number after the comma can decide: iPhone5,2 gives 13 but iPhone5,3 gives 17, and
    // iPad4,6 gives 20 but iPad4,7 gives 23. Some models share a number, as iPhone1,1 and
    // iPhone2,2 share 10001. A model of no known family, or an empty one, gives 0.
    const Case cases[] = {
        {"iPhone2,1", 3},    {"iPhone2,2", 10001}, {"iPhone3,1", 8},    {"iPhone5,2", 13},  {"iPhone5,3", 17},
        {"iPhone7,2", 21},   {"iPhone7,1", 22},    {"iPhone8,2", 26},   {"iPhone1,1", 10001}, {"iPod4,1", 9},
        {"iPod5,1", 14},     {"iPod7,1", 10003},   {"iPad1,1", 7},      {"iPad2,4", 10},    {"iPad2,5", 15},
        {"iPad3,3", 12},     {"iPad3,4", 16},      {"iPad4,3", 19},     {"iPad4,4", 20},    {"iPad4,6", 20},
        {"iPad4,7", 23},     {"iPad5,1", 10002},   {"iPad5,3", 24},     {"iPad6,1", 10002}, {"iPad6,4", 28},
        {"iPad6,8", 27},     {"x86_64", 0},        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation) << c.model;
}

TEST(DeviceGeneration, DensitiesFollowTheGeneration)
{
    struct Case {
        int generation;
        int density;
    };
    // Both 0 and 29, the number just past the highest ordinary one here, have no density and give
    // -1.
    const Case cases[] = {{3, 163}, {15, 163}, {7, 132}, {10, 132}, {12, 264}, {10002, 264}, {22, 401},
                          {26, 401}, {21, 326}, {28, 326}, {10001, 326}, {10003, 326}, {0, -1}, {29, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ScreenDensityForGeneration(c.generation), c.density) << c.generation;
}

TEST(DeviceGeneration, TargetResolutionScalesTheScreenByDevice)
{
    struct Case {
        int setting;
        int generation;
        int width;
        int height;
    };
    // Settings 3 and 4 scale by generation: with 3, GenIPhone3 takes 0.6 of 640x960, which is
    // 384x576, and GenIPad1 takes half. Setting 7 gives 768x1024, larger than the screen passed
    // in, and settings 0 and 8 return the screen unchanged.
    const Case cases[] = {
        {3, GenIPhone3, 384, 576}, {3, GenIPad1, 320, 480}, {3, GenIPhone6, 480, 720}, {4, GenIPhone3, 512, 768},
        {4, GenIPad1, 480, 720},   {4, GenNone, 640, 960},  {5, GenNone, 320, 480},    {6, GenNone, 640, 960},
        {7, GenNone, 768, 1024},   {0, GenIPhone3, 640, 960}, {8, GenIPad1, 640, 960},
    };
    for (const Case& c : cases) {
        const RenderingSize size = TargetResolutionFor(c.setting, c.generation, 640, 960);
        EXPECT_EQ(size.width, c.width) << c.setting << " on " << c.generation;
        EXPECT_EQ(size.height, c.height) << c.setting << " on " << c.generation;
    }
}

TEST(DeviceGeneration, TheHostIsNoDeviceAndItsZeroIsNotKept)
{
    EXPECT_EQ(HardwareModel(), HostDeviceProfile(1, 1).model);
    AnswerAsModel("x86_64");
    // The result 0 is not stored, which is what lets the next model be recognised.
    EXPECT_EQ(GetDeviceGeneration(), 0);
    EXPECT_EQ(ScreenDPI(), -1);
    AnswerAsModel("iPad2,4");
    EXPECT_EQ(GetDeviceGeneration(), 10) << "0 was derived again";
    EXPECT_EQ(ScreenDPI(), 132);
    AnswerAsModel("iPhone7,1");
    EXPECT_EQ(GetDeviceGeneration(), 10) << "a generation is kept for the process";
    // Density follows the kept generation 10, not the new model, whose generation 22 would give
    // 401.
    EXPECT_EQ(ScreenDPI(), 132);
}

TEST(DeviceGeneration, TheOverrideStandsInAnotherDevice)
{
    AnswerAsModel("iPhone7,2");
    SetDeviceIdentityOverride(12, "7.1");
    EXPECT_EQ(GetDeviceGeneration(), 12);
    EXPECT_EQ(SystemVersion(), "7.1");
    ResetDeviceIdentityOverride();
    // The override must not be stored as the derived generation, or 12 would still be answered
    // after the reset.
    EXPECT_EQ(GetDeviceGeneration(), 21);
    EXPECT_EQ(SystemVersion(), "9.0");
}
