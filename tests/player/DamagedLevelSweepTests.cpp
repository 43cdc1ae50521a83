// orvane-test: own-program
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "fuzz/LevelLoadFuzzInput.h"

// A small level with one 4-byte word overwritten, word by word, with all ones,
// 0, 1 and 2, each loaded into a running player and played for a few frames:
// the player must survive every copy (no signal, no sanitizer report, no hang)
// and be left with the objects it had after loading the sound level.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

TEST(DamagedLevelSweepTest, EveryDamagedWordOfALevelIsSurvived)
{
    LevelLoadHarness& harness = StartLevelLoadHarness();
    const std::vector<std::vector<uint8_t>> variants = DamagedLevelVariants(harness.soundLevel);
    ASSERT_GT(variants.size(), 100u);
    SetConsoleLogHook(&SwallowConsole);
    FeedLevelInput(variants[0].data(), variants[0].size());
    const int liveObjects = Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false);
    // After each copy the player still loads the sound level.
    int stuck = 0;
    for (const std::vector<uint8_t>& level : variants) {
        FeedLevelInput(level.data(), level.size());
        stuck += GetLoadedLevelIndex() == 2 ? 0 : 1;
    }
    SetConsoleLogHook(nullptr);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false), liveObjects);
}

}  // namespace
