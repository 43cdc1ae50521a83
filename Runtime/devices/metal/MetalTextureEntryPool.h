#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Metal/MetalTypes.h"

// What the Metal device keeps behind a texture id. The fields after the
// texture form the entry's sampler key.
struct MetalTextureEntry {
    mtl::TextureRef texture;
    uint8_t filter = 0;      // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap = 0;        // 0 repeat, 1 clamp
    uint8_t anisotropy = 0;  // 0 keeps the sampler's default
    uint8_t flags = 0;       // bit 0: has mip maps

    uint32_t SamplerKey() const { return filter | wrap << 8 | anisotropy << 16 | uint32_t(flags) << 24; }
};

// Texture entries from a chain of blocks of 255 entries each, instead of the
// general allocator. A free entry's slot holds the index of the next free
// one. Blocks are released only when the pool goes.
class MetalTextureEntryPool {
public:
    static constexpr int kEntriesPerBlock = 255;

    MetalTextureEntryPool() = default;
    MetalTextureEntryPool(const MetalTextureEntryPool&) = delete;
    MetalTextureEntryPool& operator=(const MetalTextureEntryPool&) = delete;
    ~MetalTextureEntryPool();

    // A new empty entry.
    MetalTextureEntry* Allocate();
    // Destroys the entry and returns it to its block; null or a foreign
    // pointer does nothing.
    void Free(MetalTextureEntry* entry);
    size_t BlockCount() const;

private:
    struct Block;
    Block* FindOwner(const MetalTextureEntry* entry) const;

    Block* m_First = nullptr;
    Block* m_LastUsed = nullptr;
};

// The process's pool, made at engine start-up and destroyed at shutdown.
MetalTextureEntryPool& GetMetalTextureEntryPool();
