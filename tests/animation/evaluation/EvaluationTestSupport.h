/*
 * Gives the evaluation tests a heap that counts its calls, lane-by-lane float4 checks and a
 * builder for value-array constants. Blocks taken from the allocator stay in its list until they
 * are given back or it is destroyed, so tests may drop their pointers but must not use them after
 * it.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/xform.h"

namespace evaluation_test {

// Counts the calls made to the heap allocator it wraps; every block it hands
// out is freed when it goes.
class CountingAllocator final : public gaitwork::memory::Allocator {
public:
    ~CountingAllocator()
    {
        for (void* block : m_Live)
            std::free(block);
    }
    void* Allocate(std::size_t size, std::size_t align) override
    {
        ++allocations;
        // std::aligned_alloc wants a size that is a multiple of the alignment, so the size is
        // rounded up to the next 16: 20 becomes 32.
        void* block = std::aligned_alloc(align < 16 ? 16 : align, (size + 15) & ~std::size_t(15));
        m_Live.push_back(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        // Counts the call before the search, so an unknown pointer is counted too and then
        // reported as a test failure.
        ++deallocations;
        for (auto& block : m_Live) {
            if (block == pointer) {
                std::free(block);
                // The last entry fills the gap, so the list keeps no order. The return has to
                // follow at once, because pop_back invalidates the loop's end.
                block = m_Live.back();
                m_Live.pop_back();
                return;
            }
        }
        ADD_FAILURE() << "deallocation of a block this allocator did not give";
    }
    std::size_t LiveBlocks() const { return m_Live.size(); }

    int allocations = 0;
    int deallocations = 0;

private:
    std::vector<void*> m_Live;
};

inline void ExpectNear(const gaitwork::float4& actual, const gaitwork::float4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
    EXPECT_NEAR(actual.w(), expected.w(), tolerance);
}

// Compares by value, not by bits: 0.0 equals -0.0, and a NaN lane fails.
inline void ExpectEqual(const gaitwork::float4& actual, const gaitwork::float4& expected)
{
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.z(), expected.z());
    EXPECT_EQ(actual.w(), expected.w());
}

// A constant whose entries have the given types, ids 100 + position, and
// indices counted per type as the constant's builders set them.
inline gaitwork::ValueArrayConstant* MakeConstant(std::initializer_list<uint32_t> types,
                                                  gaitwork::memory::Allocator& allocator)
{
    using namespace gaitwork;
    ValueArrayConstant* constant =
        CreateValueArrayConstant(kLastType, static_cast<uint32_t>(types.size()), allocator);
    uint32_t next[16] = {};
    uint32_t i = 0;
    for (uint32_t type : types) {
        ValueConstant& entry = constant->m_ValueArray[i];
        entry.m_ID = 100 + i;
        entry.m_Type = type;
        // Triggers share the counter of the bools, so bool, trigger, bool get the indices 0, 1, 2.
        // Types of 16 and above count in slot 0, which keeps the access inside next.
        const uint32_t slot = type == kTriggerType ? kBoolType : (type < 16 ? type : 0);
        entry.m_Index = next[slot]++;
        ++i;
    }
    return constant;
}

} // namespace evaluation_test
