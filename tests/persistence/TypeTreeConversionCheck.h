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

// A copy of a tree whose nodes named newName directly under a node of type
// typeName are named oldName instead; how many were renamed.
inline int CopyRenamed(const TypeTree& from, TypeTree& to, const char* typeName, const char* oldName, const char* newName)
{
    int renamed = 0;
    to.m_Type = from.m_Type;
    to.m_Name = from.m_Name;
    to.m_ByteSize = from.m_ByteSize;
    to.m_IsArray = from.m_IsArray;
    to.m_Version = from.m_Version;
    to.m_MetaFlag = from.m_MetaFlag;
    for (const TypeTree& child : from.m_Children) {
        TypeTree& copy = to.AddChild();
        renamed += CopyRenamed(child, copy, typeName, oldName, newName);
        if (from.m_Type == typeName && child.m_Name == newName) {
            copy.m_Name = oldName;
            ++renamed;
        }
    }
    return renamed;
}
