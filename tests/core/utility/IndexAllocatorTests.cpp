/*
 * Checks an allocator that hands out ids from 1 upwards and gives freed ids out again, latest
 * first, before it makes new ones.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/utility/IndexAllocator.h"

TEST(IndexAllocator, HandsOutFreshIdsFromOneAndReusesFreedOnes)
{
    IndexAllocator ids;
    EXPECT_EQ(ids.Allocate(), 1);
    EXPECT_EQ(ids.Allocate(), 2);
    ids.Free(1);
    EXPECT_EQ(ids.Allocate(), 1);
    EXPECT_EQ(ids.Allocate(), 3);
}

TEST(IndexAllocator, ReusesTheLastFreedFirst)
{
    IndexAllocator ids;
    for (int expected = 1; expected <= 5; ++expected)
        ASSERT_EQ(ids.Allocate(), expected);
    ids.Free(2);
    ids.Free(5);
    ids.Free(3);
    // A braced list is evaluated from left to right, so the four calls happen in the order they
    // are compared.
    const std::vector<int32_t> next = {ids.Allocate(), ids.Allocate(), ids.Allocate(), ids.Allocate()};
    EXPECT_EQ(next, (std::vector<int32_t>{3, 5, 2, 6}));
}

TEST(IndexAllocator, IgnoresIdsItNeverHandedOut)
{
    IndexAllocator ids;
    EXPECT_EQ(ids.Allocate(), 1);
    ids.Free(0);
    ids.Free(-4);
    // Had 7 been accepted as freed, it would come back before 2.
    ids.Free(7);
    EXPECT_EQ(ids.Allocate(), 2);
    EXPECT_EQ(ids.Allocate(), 3);
}
