#pragma once

#include <cstdint>
#include <list>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/utility/CoreString.h"

// One node of the description of a class's serialized layout. Nodes own their
// children (memory label TypeTree).
class TypeTree {
public:
    using Children = std::list<TypeTree, LabelAllocator<TypeTree>>;

    TypeTree();
    TypeTree(const TypeTree&) = delete;
    TypeTree& operator=(const TypeTree&) = delete;

    // Back to a default node without children.
    void Clear();
    // Appends a default child whose father is this node.
    TypeTree& AddChild();

    Children m_Children;
    TypeTree* m_Father = nullptr;
    CoreString m_Type;
    CoreString m_Name;
    int32_t m_ByteSize = -1;
    int32_t m_Index = -1;
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    int32_t m_MetaFlag = 0;
    int32_t m_ByteOffset = -1;
    void* m_DirectPtr = nullptr;
};

// The first node on a dotted path of field names ("a.b.c") below tree; null when
// a component is missing.
const TypeTree* FindTypeTreeChild(const TypeTree& tree, const char* path);
// Same sizes, names, types, versions and align flags, recursively in order.
bool TypeTreeEqual(const TypeTree& a, const TypeTree& b);
