#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeConverter.h"

// Data laid out by `current` and described by `stored` (the same fields,
// some under former names) converts to the same bytes, needing no defaults.
inline void ExpectConvertsUnchanged(const TypeTree& stored, const TypeTree& current,
                                    const LabeledArray<uint8_t>& data)
{
    TypeTreeConverter converter(stored, current);
    EXPECT_FALSE(converter.NeedsDefaults());
    LabeledArray<uint8_t> out{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    const TypeTreeConverter::Result result = converter.Convert(data.data(), data.size(), nullptr, 0, out);
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), std::vector<uint8_t>(out.begin(), out.end()));
}
