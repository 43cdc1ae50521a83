#include "Runtime/rendering/RenderObject.h"

#include <algorithm>
#include <cstring>

namespace {

// Each order is a lexicographic comparison of a few keys of the item and its
// object. They are packed once per item into five 64-bit words, so sorting
// compares words instead of walking the keys of two records every time.
struct KeyedItem {
    uint64_t words[5];
    RenderPassItem item;
};

constexpr uint64_t Biased16(int16_t value)
{
    return static_cast<uint16_t>(value) ^ 0x8000u;
}

constexpr uint64_t Biased32(int32_t value)
{
    return static_cast<uint32_t>(value) ^ 0x80000000u;
}

// A float as an unsigned number in the same order.
inline uint64_t OrderedFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

template <bool kForward, bool kTransparent>
KeyedItem MakeKeyedItem(const RenderObject& object, const RenderPassItem& item)
{
    constexpr uint32_t kFirst = kForward ? RenderPassItem::kForwardFirstPass : RenderPassItem::kVertexLitFirstPass;
    const uint64_t layerOrderQueue = Biased16(static_cast<int16_t>(object.sortingKey & 0xFFFF)) << 32 |
                                     Biased16(static_cast<int16_t>(object.sortingKey >> 16)) << 16 |
                                     Biased16(object.queue);
    // The first pass comes first; then the lightmap index.
    const uint64_t firstAndLightmap =
        ((item.passWord & kFirst) != 0 ? 0u : 0x8000u) | (object.lightmapIndex & 0x7FFFu);
    // The static batch key descends in the forward orders and ascends in the
    // vertex-lit ones; the material slot counts only without static batching.
    const uint64_t staticKey =
        kForward ? ~Biased32(object.staticBatchKey) & 0xFFFFFFFFu : Biased32(object.staticBatchKey);
    const uint64_t staticAndSlot =
        staticKey << 32 | (object.staticBatchKey == 0 ? uint64_t{object.materialSlot} << 16 : 0u);
    const uint64_t shaderAndMaterial = (kForward ? Biased32(object.shaderID) << 32 : 0u) | Biased32(object.materialID);
    const uint64_t pass = item.passWord & 0xFF;
    // Near to far (larger first) when opaque, far to near when transparent.
    const uint64_t distance = kTransparent ? OrderedFloat(object.sortDistance) << 16 | object.distanceSortingOrder
                                           : (~OrderedFloat(object.sortDistance) & 0xFFFFFFFFu) << 16 |
                                                 (0xFFFFu - object.distanceSortingOrder);
    KeyedItem keyed;
    keyed.item = item;
    if (kTransparent) {
        keyed.words[0] = layerOrderQueue;
        keyed.words[1] = distance << 16 | firstAndLightmap;
        keyed.words[2] = staticAndSlot;
        keyed.words[3] = shaderAndMaterial;
        keyed.words[4] = pass;
    } else {
        keyed.words[0] = layerOrderQueue << 16 | firstAndLightmap;
        keyed.words[1] = staticAndSlot;
        keyed.words[2] = shaderAndMaterial;
        keyed.words[3] = pass << 56 | distance;
        keyed.words[4] = 0;
    }
    return keyed;
}

struct KeyedBefore {
    bool operator()(const KeyedItem& a, const KeyedItem& b) const
    {
        for (int i = 0; i < 5; ++i)
            if (a.words[i] != b.words[i])
                return a.words[i] < b.words[i];
        return a.item.objectIndex < b.item.objectIndex;
    }
};

template <bool kForward, bool kTransparent>
void SortItems(const RenderObject* objects, RenderPassItem* items, size_t count)
{
    if (count < 2)
        return;
    LabeledArray<KeyedItem> keyed{LabelAllocator<KeyedItem>(MemoryLabel::TempAlloc)};
    keyed.resize(count);
    for (size_t i = 0; i < count; ++i)
        keyed[i] = MakeKeyedItem<kForward, kTransparent>(objects[items[i].objectIndex], items[i]);
    std::sort(keyed.begin(), keyed.end(), KeyedBefore());
    for (size_t i = 0; i < count; ++i)
        items[i] = keyed[i].item;
}

}  // namespace

void SortForwardOpaque(const RenderObject* objects, RenderPassItem* items, size_t count)
{
    SortItems<true, false>(objects, items, count);
}

void SortForwardTransparent(const RenderObject* objects, RenderPassItem* items, size_t count)
{
    SortItems<true, true>(objects, items, count);
}

void SortVertexLitOpaque(const RenderObject* objects, RenderPassItem* items, size_t count)
{
    SortItems<false, false>(objects, items, count);
}

void SortVertexLitTransparent(const RenderObject* objects, RenderPassItem* items, size_t count)
{
    SortItems<false, true>(objects, items, count);
}
