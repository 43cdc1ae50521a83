/*
 * Builds, searches and compares trees that describe serialized layouts, in which the order of
 * siblings matters.
 */
#include "Runtime/persistence/TypeTree.h"

#include <cstring>

#include "Runtime/persistence/TransferFlags.h"

TypeTree::TypeTree() : m_Children(LabelAllocator<TypeTree>(MemoryLabel::TypeTree)) {}

void TypeTree::Clear()
{
    m_Children.clear();
    m_Father = nullptr;
    m_Type.clear();
    m_Name.clear();
    m_ByteSize = -1;
    m_Index = -1;
    m_IsArray = 0;
    m_Version = 1;
    m_MetaFlag = 0;
    m_ByteOffset = -1;
    m_DirectPtr = nullptr;
}

TypeTree& TypeTree::AddChild()
{
    // The list keeps its elements in place as it grows, so earlier child references and the
    // m_Father pointers of grandchildren stay valid.
    TypeTree& child = m_Children.emplace_back();
    child.m_Father = this;
    return child;
}

const TypeTree* FindTypeTreeChild(const TypeTree& tree, const char* path)
{
    const TypeTree* node = &tree;
    const char* component = path;
    while (node != nullptr) {
        // For "a.b" the first pass matches the 1 character before the dot and the second takes "b"
        // to the end of the string. A missing component makes node null, which ends the loop.
        const char* dot = std::strchr(component, '.');
        const size_t length = dot == nullptr ? std::strlen(component) : static_cast<size_t>(dot - component);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : node->m_Children) {
            if (child.m_Name.size() == length && std::memcmp(child.m_Name.data(), component, length) == 0) {
                found = &child;
                break;
            }
        }
        node = found;
        if (dot == nullptr)
            break;
        component = dot + 1;
    }
    return node;
}

bool TypeTreeEqual(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Name != b.m_Name || a.m_Type != b.m_Type || a.m_Version != b.m_Version)
        return false;
    // Of the meta flags just the alignment bit counts, because it changes the bytes.
    if (((a.m_MetaFlag ^ b.m_MetaFlag) & kMetaAlignAfter) != 0)
        return false;
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    // Both lists are equally long here, so other stays valid for each child.
    auto other = b.m_Children.begin();
    for (const TypeTree& child : a.m_Children) {
        if (!TypeTreeEqual(child, *other))
            return false;
        ++other;
    }
    return true;
}
