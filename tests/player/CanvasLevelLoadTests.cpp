// orvane-test: own-program
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <map>
#include <string>
#include <vector>

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/player/LevelLoading.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "fuzz/LevelLoadFuzzInput.h"

// The data builder's canvas level loaded into a running player, whole and
// with each 4-byte word damaged in turn.

namespace {

// Drops the console output of the damaged loads.
int SwallowConsole(int, const char*, va_list) { return 0; }

// Ask again after each load: the pointers belong to the level loaded at the time.
std::map<std::string, RectTransform*> LoadedRectTransforms()
{
    return LoadedComponentsByName<RectTransform>(ClassIDs::RectTransform);
}

// Refuses infinities as well as NaN, in either coordinate.
bool IsFinite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

TEST(CanvasLevelLoadTest, TheLevelLaysOutAndEveryDamagedWordIsSurvived)
{
    LevelLoadHarness& harness = StartLevelLoadHarness(&AddCanvasLevel);
    WriteLevelFile(harness, harness.soundLevel.data(), harness.soundLevel.size());
    LoadSceneAndPlay(1, 1);
    std::map<std::string, RectTransform*> rects = LoadedRectTransforms();
    ASSERT_EQ(rects.size(), 4u);
    // 558 and 310 are half of the Panel's 1116 by 620 checked next.
    EXPECT_EQ(rects["Badge"]->GetLocalPosition(), Vector3f(558, 310, 0));
    EXPECT_EQ(rects["Panel"]->GetRect(), Rectf(-558, -310, 1116, 620));
    EXPECT_EQ(rects["Loose"]->GetLocalPosition(), Vector3f(12, -8, 0));
    // The canvas level is left before the objects are counted, so the baseline holds what should
    // remain after every later unload.
    LoadSceneAndPlay(2, 1);
    const int liveObjects = Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false);

    // What loads of a damaged copy passed the checks: finite layout values.
    SetConsoleLogHook(&SwallowConsole);
    int stuck = 0;
    int nonFinite = 0;
    for (const std::vector<uint8_t>& level : DamagedLevelVariants(harness.soundLevel)) {
        WriteLevelFile(harness, level.data(), level.size());
        LoadSceneAndPlay(1, 2);
        for (const auto& [name, rect] : LoadedRectTransforms()) {
            // Any of the five values being non-finite counts the rectangle once.
            const bool finite = IsFinite(rect->GetAnchorMin()) && IsFinite(rect->GetAnchorMax()) &&
                                IsFinite(rect->GetAnchoredPosition()) && IsFinite(rect->GetSizeDelta()) &&
                                IsFinite(rect->GetPivot());
            nonFinite += finite ? 0 : 1;
        }
        LoadSceneAndPlay(2, 1);
        // A damaged level may fail to load, but the sound level 2 must still be reached
        // afterwards.
        stuck += GetLoadedLevelIndex() == 2 ? 0 : 1;
    }
    SetConsoleLogHook(nullptr);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(nonFinite, 0);
    // The same number as before the damaged loads, so none of them left objects behind.
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false), liveObjects);
}

}  // namespace
