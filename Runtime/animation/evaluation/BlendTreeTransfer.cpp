/*
 * Reads a serialized blend tree into records linked by relative pointers, and releases such a
 * tree. Both read functions hand ReadBlock the FillTree step, which reads the nodes in stream
 * order and then checks how they refer to each other, together with DestroyBlendTreeConstant as
 * the release step. Nodes and blend data are attached to their parent before their contents are
 * read, so the release walk can reach them when reading stops early. Two helpers pass Vector2f
 * arrays to the write and type tree visitors.
 */
#include "Runtime/animation/evaluation/BlendTreeTransfer.h"

#include <cstring>
#include <new>
#include <string_view>

#include "Runtime/animation/evaluation/BlockReader.h"

namespace gaitwork {

namespace {

// Serialized sizes: what a count must leave room for.
constexpr std::size_t kTreeCountBytes = 4;
constexpr std::size_t kTreeVector2Bytes = 8;
// An empty array still stores its count, so these are the smallest sizes a record can have.
constexpr std::size_t kNeighborListBytes = kTreeCountBytes;
constexpr std::size_t kBlend1dBytes = kTreeCountBytes;
constexpr std::size_t kBlend2dBytes = 5 * kTreeCountBytes;
// Blend type and two event ids take 12 bytes, the child count 4, the blend data 4 and 20, clip id,
// clip index, duration and cycle offset 16, the mirror flag with its padding 4: 60 bytes for a
// node without children. A count of 10 nodes thus needs at least 600 bytes left.
constexpr std::size_t kTreeNodeBytes = 3 * 4 + kTreeCountBytes + kBlend1dBytes + kBlend2dBytes + 4 * 4 + 4;

void DestroyBlend1d(Blend1dDataConstant* data, memory::Allocator& allocator)
{
    if (data == nullptr)
        return;
    memory::DeallocateArray(data->m_ChildThresholdArray, allocator);
    allocator.Deallocate(data);
}

void DestroyBlend2d(Blend2dDataConstant* data, memory::Allocator& allocator)
{
    if (data == nullptr)
        return;
    memory::DeallocateArray(data->m_ChildPositionArray, allocator);
    memory::DeallocateArray(data->m_ChildMagnitudeArray, allocator);
    memory::DeallocateArray(data->m_ChildPairVectorArray, allocator);
    memory::DeallocateArray(data->m_ChildPairAvgMagInvArray, allocator);
    if (MotionNeighborList* lists = data->m_ChildNeighborListArray.Get()) {
        // The neighbour arrays go before the lists that point to them; m_ChildCount serves as the
        // number of lists.
        for (uint32_t i = 0; i < data->m_ChildCount; ++i)
            memory::DeallocateArray(lists[i].m_NeighborArray, allocator);
        allocator.Deallocate(lists);
    }
    allocator.Deallocate(data);
}

void DestroyTreeNode(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    if (node == nullptr)
        return;
    memory::DeallocateArray(node->m_ChildIndices, allocator);
    DestroyBlend1d(node->m_Blend1dData.Get(), allocator);
    DestroyBlend2d(node->m_Blend2dData.Get(), allocator);
    allocator.Deallocate(node);
}

// The block is kept however little it holds: a null reference reads as a
// default record.
template <class Block>
Block* AllocateBlendData(BlockReader& reader, const char* field)
{
    // After an earlier refusal this gives up without reporting a second error.
    if (reader.Failed())
        return nullptr;
    auto* block = memory::AllocateZeroedRecord<Block>(reader.GetAllocator(), alignof(Block));
    if (block == nullptr)
        reader.Refuse(field, "could not be allocated");
    return block;
}

void ReadBlend1d(BlockReader& reader, BlendTreeNodeConstant& node)
{
    auto* data = AllocateBlendData<Blend1dDataConstant>(reader, "m_Blend1dData");
    if (data == nullptr)
        return;
    // Attached before the array is read, so that DestroyTreeNode finds the block even if that read
    // is refused.
    node.m_Blend1dData.Set(data);
    reader.ReadArray(data->m_ChildThresholdCount, data->m_ChildThresholdArray, sizeof(float), alignof(float),
                     "m_Blend1dData.m_ChildThresholdArray");
}

void ReadBlend2d(BlockReader& reader, BlendTreeNodeConstant& node)
{
    auto* data = AllocateBlendData<Blend2dDataConstant>(reader, "m_Blend2dData");
    if (data == nullptr)
        return;
    node.m_Blend2dData.Set(data);
    // The record keeps a single child count, so the other arrays' counts are held here just for
    // the comparison below.
    uint32_t magnitudes = 0, pairVectors = 0, pairAvgMagInv = 0;
    reader.ReadArray(data->m_ChildCount, data->m_ChildPositionArray, kTreeVector2Bytes, alignof(Vector2f),
                     "m_Blend2dData.m_ChildPositionArray");
    reader.ReadArray(magnitudes, data->m_ChildMagnitudeArray, sizeof(float), alignof(float),
                     "m_Blend2dData.m_ChildMagnitudeArray");
    reader.ReadArray(pairVectors, data->m_ChildPairVectorArray, kTreeVector2Bytes, alignof(Vector2f),
                     "m_Blend2dData.m_ChildPairVectorArray");
    reader.ReadArray(pairAvgMagInv, data->m_ChildPairAvgMagInvArray, sizeof(float), alignof(float),
                     "m_Blend2dData.m_ChildPairAvgMagInvArray");
    const uint32_t lists = reader.ReadRecordArray(data->m_ChildNeighborListArray, kNeighborListBytes,
                                                  "m_Blend2dData.m_ChildNeighborListArray");
    const uint32_t n = data->m_ChildCount;
    if (reader.Failed())
        return;
    // The product is taken in 64 bits: with n = 65536, n * n would wrap to 0 in 32 bits and empty
    // pair arrays would pass for complete ones.
    if (magnitudes != n || lists != n || static_cast<uint64_t>(pairVectors) != static_cast<uint64_t>(n) * n ||
        static_cast<uint64_t>(pairAvgMagInv) != static_cast<uint64_t>(n) * n) {
        // The lists are released by m_ChildCount, so a count of lists not n
        // is released here, before any of them holds an array.
        memory::DeallocateArray(data->m_ChildNeighborListArray, reader.GetAllocator());
        // Cleared so that DestroyBlend2d does not release the array again.
        data->m_ChildNeighborListArray.Set(nullptr);
        reader.Refuse("m_Blend2dData", "does not hold n positions, magnitudes and lists and n x n pair values");
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        MotionNeighborList& list = data->m_ChildNeighborListArray[i];
        reader.ReadArray(list.m_NeighborCount, list.m_NeighborArray, sizeof(uint32_t), alignof(uint32_t),
                         "m_Blend2dData.m_ChildNeighborListArray.m_NeighborArray");
        // The freeform blends use these numbers directly as indices into the child and pair arrays
        // without testing them, so the range has to be checked here.
        for (uint32_t k = 0; !reader.Failed() && k < list.m_NeighborCount; ++k)
            if (list.m_NeighborArray[k] >= n)
                reader.Refuse("m_Blend2dData.m_ChildNeighborListArray.m_NeighborArray",
                              "names a child outside the node");
    }
}

void ReadTreeNode(BlockReader& reader, BlendTreeNodeConstant& node)
{
    reader.Read(node.m_BlendType, "m_BlendType");
    reader.Read(node.m_BlendEventID, "m_BlendEventID");
    reader.Read(node.m_BlendEventYID, "m_BlendEventYID");
    reader.ReadArray(node.m_ChildCount, node.m_ChildIndices, sizeof(uint32_t), alignof(uint32_t), "m_ChildIndices");
    ReadBlend1d(reader, node);
    ReadBlend2d(reader, node);
    reader.Read(node.m_ClipID, "m_ClipID");
    reader.Read(node.m_ClipIndex, "m_ClipIndex");
    reader.Read(node.m_Duration, "m_Duration");
    reader.Read(node.m_CycleOffset, "m_CycleOffset");
    reader.ReadFlag(node.m_Mirror, "m_Mirror");
    // The flag is followed by padding up to four bytes; without skipping it, the next node would
    // be read from the wrong position.
    reader.AlignTo4("m_Mirror");
}

// The first field of node k that does not fit the tree, or null. hasParent
// marks the nodes already named as a child: a node has one parent, which also
// keeps the leaf count's walk linear.
const char* FindTreeNodeFault(const BlendTreeConstant& tree, uint32_t k, uint8_t* hasParent)
{
    const BlendTreeNodeConstant& node = *tree.m_NodeArray[k];
    for (uint32_t c = 0; c < node.m_ChildCount; ++c) {
        const uint32_t child = node.m_ChildIndices[c];
        // Requiring a child to come after its parent rules out loops and lets EvaluateBlendTree
        // finish in one forward pass. A child listed twice, as in 3, 3, is refused at the second
        // 3, whose mark is already set.
        if (child <= k || child >= tree.m_NodeCount || hasParent[child] != 0)
            return "m_ChildIndices";
        // Only double parents are caught this way; a node that nobody names is accepted and simply
        // never receives weight.
        hasParent[child] = 1;
    }
    // Empty blend data stands for none.
    if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
        if (data->m_ChildThresholdCount != 0 && data->m_ChildThresholdCount != node.m_ChildCount)
            return "m_Blend1dData.m_ChildThresholdArray";
    // Both kinds of blend data are checked whatever m_BlendType says, so data the node does not
    // use must match as well.
    if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
        if (data->m_ChildCount != 0 && data->m_ChildCount != node.m_ChildCount)
            return "m_Blend2dData.m_ChildPositionArray";
    return nullptr;
}

// Compares the text, not the pointer, with the names FindTreeNodeFault answers. A new field there
// needs a case here, or it gets the message about positions.
const char* TreeNodeFaultReason(const char* field)
{
    if (std::string_view(field) == "m_ChildIndices")
        return "names a node out of range, not after its parent, or with another parent";
    if (std::string_view(field) == "m_Blend1dData.m_ChildThresholdArray")
        return "does not hold one threshold per child";
    return "does not hold one position per child";
}

void FillTree(BlockReader& reader, BlendTreeConstant& tree)
{
    tree.m_NodeCount = reader.ReadRecordArray(tree.m_NodeArray, kTreeNodeBytes, "m_NodeArray");
    for (uint32_t k = 0; k < tree.m_NodeCount && !reader.Failed(); ++k) {
        BlendTreeNodeConstant* node = InitBlendTreeNodeConstant(reader.GetAllocator(), alignof(BlendTreeNodeConstant));
        if (node == nullptr) {
            reader.Refuse("m_NodeArray", "could not be allocated");
            return;
        }
        // Attached before reading, so a node that is refused halfway is released with the tree.
        tree.m_NodeArray[k].Set(node);
        ReadTreeNode(reader, *node);
    }
    // Checking waits until all nodes are read, because a node's children come later in the stream.
    // A tree without nodes is accepted as it is.
    if (reader.Failed() || tree.m_NodeCount == 0)
        return;
    auto* hasParent = static_cast<uint8_t*>(reader.GetAllocator().Allocate(tree.m_NodeCount, 1));
    if (hasParent == nullptr) {
        reader.Refuse("m_NodeArray", "could not be allocated");
        return;
    }
    std::memset(hasParent, 0, tree.m_NodeCount);
    // The loop ends on a refusal instead of returning, so the marks are released on both paths.
    for (uint32_t k = 0; k < tree.m_NodeCount && !reader.Failed(); ++k)
        if (const char* field = FindTreeNodeFault(tree, k, hasParent))
            reader.Refuse(field, TreeNodeFaultReason(field));
    reader.GetAllocator().Deallocate(hasParent);
}

} // namespace

// Sets the ids alone and leaves the other fields as they are, so the record should already hold
// defaults or zeros.
void SetDefaultRecord(BlendTreeNodeConstant& node)
{
    node.m_BlendEventID = kBlendTreeNoId;
    node.m_BlendEventYID = kBlendTreeNoId;
    node.m_ClipID = kBlendTreeNoId;
    node.m_ClipIndex = kBlendTreeNoId;
}

void TransferVector2Array(BinaryWriteTransfer& transfer, RelativeArrayView<Vector2f>& elements, const char* name)
{
    transfer.Transfer(elements, name);
}

// Declares the layout of one element and ignores the values: a vector node, its array, and a data
// node with two floats of 4 bytes, matching kTreeVector2Bytes. Each opened node must be closed in
// reverse order.
void TransferVector2Array(TypeTreeTransfer& transfer, RelativeArrayView<Vector2f>&, const char* name)
{
    transfer.OpenNode(name, "vector", nullptr, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "Vector2f", nullptr, kMetaVectorValue);
    transfer.DeclareLeaf("x", "float", nullptr, 0, 4);
    transfer.DeclareLeaf("y", "float", nullptr, 0, 4);
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

BlendTreeConstant* ReadBlendTreeConstant(BinaryReadTransfer& transfer, memory::Allocator& allocator)
{
    return ReadBlendTreeConstantFor(transfer, allocator, nullptr);
}

// owner is passed on to ReadBlock; ReadBlendTreeConstant gives null for it.
BlendTreeConstant* ReadBlendTreeConstantFor(BinaryReadTransfer& transfer, memory::Allocator& allocator,
                                            const char* owner)
{
    return ReadBlock<BlendTreeConstant>(transfer, allocator, "BlendTreeConstant", alignof(BlendTreeConstant),
                                        DestroyBlendTreeConstant, FillTree, owner);
}

void DestroyBlendTreeConstant(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    if (OffsetPtr<BlendTreeNodeConstant>* nodes = tree->m_NodeArray.Get()) {
        // Slots are still null for nodes that were never reached, which DestroyTreeNode accepts.
        // The nodes go first, since the array holds the only pointers to them.
        for (uint32_t k = 0; k < tree->m_NodeCount; ++k)
            DestroyTreeNode(nodes[k].Get(), allocator);
        allocator.Deallocate(nodes);
    }
    allocator.Deallocate(tree);
}

} // namespace gaitwork
