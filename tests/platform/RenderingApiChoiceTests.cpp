/*
 * Runs ChooseRenderingApi with callbacks that stand in for the project setting and for creating an
 * API, and checks which number it picks and where it stops trying. From system 8.0 on, the highest
 * allowed number that can be made wins.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/UIKit/DeviceIdentity.h"
#include "Platform/UIKit/RenderingApiChoice.h"

TEST(RenderingApiChoice, SystemProjectSettingAndMetalDecide)
{
    struct Case {
        const char* version;
        int targetGraphics;
        bool metal;
        int chosen;
    };
    // A target of -1 allows every API; otherwise it is the highest number allowed. With 9.0, -1
    // and no Metal, 4 cannot be made, so 3 is chosen.
    const Case cases[] = {{"7.1", -1, true, 2}, {"9.0", 3, true, 3}, {"9.0", 2, true, 2},
                          {"9.0", -1, true, 4}, {"9.0", -1, false, 3}, {"8.0", 4, true, 4}};
    for (const Case& c : cases) {
        // The override has to come before GetSystemVersionFlags is asked below.
        SetDeviceIdentityOverride(0, c.version);
        std::vector<int> tried;
        const int chosen = ChooseRenderingApi(
            GetSystemVersionFlags().systemAtLeast8,
            [&](int api) { return c.targetGraphics == -1 || c.targetGraphics >= api; },
            [&](int api) {
                tried.push_back(api);
                return api != kApiMetal || c.metal;
            });
        EXPECT_EQ(chosen, c.chosen) << c.version << " " << c.targetGraphics << " " << c.metal;
        EXPECT_EQ(tried.back(), chosen) << "nothing is made after the chosen one";
    }
}

TEST(RenderingApiChoice, NothingCreatableChoosesNone)
{
    EXPECT_EQ(ChooseRenderingApi(true, [](int) { return true; }, [](int) { return false; }), kNoRenderingApi);
    std::vector<int> tried;
    ChooseRenderingApi(false, [](int) { return true; }, [&](int api) { tried.push_back(api); return false; });
    EXPECT_EQ(tried, std::vector<int>{kApiOpenGLES2}) << "before 8.0 only OpenGL ES 2.0 is tried";
}
