/*
 * Pins down the id counters: texture ids start at 11, compute buffer ids at 1, independently of
 * each other. The starting values are checked in child processes that report through their exit
 * code, uniqueness in the test process itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

#include "Runtime/devices/TextureID.h"

// Each check runs in a freshly started copy of the program, where no id has
// been handed out yet.
class TextureIDDeathTest : public ::testing::Test {
protected:
    // The threadsafe style starts the program anew; a plain fork would inherit counters already
    // advanced by other tests.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(TextureIDDeathTest, TheFirstTextureIdsOfTheProcessAreElevenThenTwelve)
{
    EXPECT_EXIT(
        {
            const TextureID first = CreateTextureID();
            const TextureID second = CreateTextureID();
            std::exit(first == 11 && second == 12 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TextureIDDeathTest, TwoThreadsAskingAtOnceGetElevenAndTwelve)
{
    // Either thread may come first, so both orders pass; a duplicate or a gap does not.
    EXPECT_EXIT(
        {
            TextureID a = 0;
            TextureID b = 0;
            std::thread first([&] { a = CreateTextureID(); });
            std::thread second([&] { b = CreateTextureID(); });
            first.join();
            second.join();
            const bool elevenAndTwelve = (a == 11 && b == 12) || (a == 12 && b == 11);
            std::exit(elevenAndTwelve ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TextureIDDeathTest, ComputeBufferIdsStartAtOneOnTheirOwnCounter)
{
    // The texture id taken first must not move the compute counter.
    EXPECT_EXIT(
        {
            CreateTextureID();
            const ComputeBufferID first = CreateComputeBufferID();
            const ComputeBufferID second = CreateComputeBufferID();
            std::exit(first == 1 && second == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TextureIDTest, IdsAreNeverReusedAndNeverTheReservedValues)
{
    std::set<TextureID> seen;
    for (int i = 0; i < 1000; ++i) {
        const TextureID id = CreateTextureID();
        // Other tests may have taken ids here, so only the lower bound is fixed.
        EXPECT_GT(id, 10);
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}
