#include "Runtime/core/memory/LabeledArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"

namespace LabeledArrayTests {

struct Pair {
    int32_t a = 7;
    float b = 1.5f;
};

class LabeledArrayAppend : public testing::Test {
protected:
    void SetUp() override { GetAllocationManager().ThreadInitialize(); }
};

} // namespace LabeledArrayTests

using LabeledArrayTests::LabeledArrayAppend;
using LabeledArrayTests::Pair;

// Appending without filling keeps the elements before, grows the size by the
// count, and stays in the array's storage while its capacity lasts; the
// array's other growth still value-initialises.
TEST_F(LabeledArrayAppend, GrowsInPlaceAndKeepsTheElementsBefore)
{
    LabeledArray<Pair> array{LabelAllocator<Pair>(MemoryLabel::TempAlloc)};
    array.push_back({1, 2.0f});
    array.reserve(100);
    const Pair* storage = array.data();
    AppendUninitialised(array, 60);
    ASSERT_EQ(array.size(), 61u);
    EXPECT_EQ(array.data(), storage);
    EXPECT_EQ(array[0].a, 1);
    EXPECT_EQ(array[0].b, 2.0f);
    for (size_t i = 1; i < array.size(); ++i)
        array[i] = {int32_t(i), float(i)};

    // Past the capacity: moved to new storage, the written elements with it.
    AppendUninitialised(array, 200);
    ASSERT_EQ(array.size(), 261u);
    for (size_t i = 1; i < 61; ++i)
        EXPECT_EQ(array[i].a, int32_t(i)) << i;
    AppendUninitialised(array, 0);
    EXPECT_EQ(array.size(), 261u);

    array.resize(262);
    EXPECT_EQ(array.back().a, 7);
    EXPECT_EQ(array.back().b, 1.5f);
    array.emplace_back();
    EXPECT_EQ(array.back().a, 7);
}
