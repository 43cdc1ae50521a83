/*
 * Builds the type tree depth first, with m_Current as the innermost open node. Opening a node
 * makes it current and closing it returns to its father, so each open needs a matching close.
 * Flags pass down to children on opening; sizes and the alignment mark pass up on closing.
 */
#include "Runtime/persistence/TypeTreeTransfer.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, uint32_t options, const void* base, int32_t objectSize)
    : m_Options(options), m_Root(&root), m_Base(static_cast<const uint8_t*>(base)), m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::OpenNode(const char* name, const char* type, const void* data, int32_t metaFlags)
{
    TypeTree* node = nullptr;
    if (m_Current == nullptr) {
        node = m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    } else {
        node = &m_Current->AddChild();
        // Drops kMetaAnyChildAligns because the father may have it from an earlier child, which
        // says nothing about this one.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~kMetaAnyChildAligns;
    }
    node->m_Name = name;
    node->m_Type = type;
    node->m_ByteSize = 0;
    // A flagged node takes no number from m_Counter, so the indices of later nodes stay
    // consecutive.
    if ((node->m_MetaFlag & kMetaIgnoredInTypeTreeIndex) != 0 && (m_Options & kIgnoreFlaggedTypeTreeIndices) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_Counter++;
    const auto* pointer = static_cast<const uint8_t*>(data);
    if (m_Base != nullptr && pointer != nullptr && pointer >= m_Base && pointer < m_Base + m_ObjectSize)
        node->m_ByteOffset = static_cast<int32_t>(pointer - m_Base);
    node->m_DirectPtr = const_cast<void*>(data);
    m_Current = node;
}

void TypeTreeTransfer::CloseNode()
{
    TypeTree* closed = m_Current;
    TypeTree* father = closed->m_Father;
    m_Current = father;
    if (father == nullptr)
        return;
    // Once -1, a father's size stays -1: children of 4, -1 and 8 bytes give -1, not 11.
    if (closed->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else if (father->m_ByteSize != -1)
        father->m_ByteSize += closed->m_ByteSize;
    if ((closed->m_MetaFlag & kMetaAnyChildAligns) != 0)
        father->m_MetaFlag |= kMetaAnyChildAligns;
}

void TypeTreeTransfer::DeclareLeaf(const char* name, const char* type, const void* data, int32_t metaFlags,
                                   int32_t byteSize)
{
    OpenNode(name, type, data, metaFlags);
    m_Current->m_ByteSize = byteSize;
    m_Position += byteSize;
    CloseNode();
}

void TypeTreeTransfer::OpenArrayNode(const char* name, const char* type, const void* sizePointer, int32_t metaFlags)
{
    OpenNode(name, type, sizePointer, metaFlags);
    m_Current->m_IsArray = 1;
    DeclareLeaf("size", "int", nullptr, 0, 4);
}

void TypeTreeTransfer::CloseArrayNode()
{
    // Replaces the sum of the children (4 for the size plus one element) before CloseNode, which
    // then carries -1 to the father.
    m_Current->m_ByteSize = -1;
    CloseNode();
}

void TypeTreeTransfer::SetNodeVersion(int32_t version)
{
    if (m_Current != nullptr)
        m_Current->m_Version = version;
}

void TypeTreeTransfer::AlignTo4()
{
    m_Position = (m_Position + 3) & ~3;
    // The mark goes on the last child added, so call this after closing the field and while its
    // father is still current.
    if (m_Current != nullptr && !m_Current->m_Children.empty()) {
        m_Current->m_Children.back().m_MetaFlag |= kMetaAlignAfter;
        m_Current->m_MetaFlag |= kMetaAnyChildAligns;
    }
}

void TypeTreeTransfer::TypelessSize(const char* name, int32_t metaFlags)
{
    OpenArrayNode(name, "TypelessData", nullptr, metaFlags);
    DeclareLeaf("data", "UInt8", nullptr, 0, 1);
    m_PendingRawBytes = true;
    CloseArrayNode();
    AlignTo4();
}
