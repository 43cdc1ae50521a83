#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Rectf.h"

class Texture2D;

// One rectangle of the packing tree, in pixels. A node with children is
// split; a leaf is free or used. Children are indices into the tree's nodes
// (-1: none).
struct AtlasNode {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool used = false;
    int32_t first = -1;
    int32_t second = -1;
};

// A binary-tree rectangle packer over one atlas. Nodes live in one array and
// are reused from round to round.
class AtlasTree {
public:
    // Starts over with one free leaf covering (0, 0, width, height).
    void Reset(float width, float height);
    // The leaf that received a width x height rectangle plus padding to its
    // right and below, or -1 when nothing fits. With align (block-compressed
    // atlases) splits fall on multiples of 4 and a leaf with less than 4
    // pixels to spare on both sides is taken whole.
    int32_t Insert(bool align, int32_t width, int32_t height, int32_t padding);
    const AtlasNode& Node(int32_t index) const { return m_Nodes[size_t(index)]; }

private:
    int32_t Insert(int32_t node, bool align, int32_t width, int32_t height, int32_t padding);
    int32_t AddNode(float x, float y, float width, float height);

    std::vector<AtlasNode> m_Nodes;
};

// Packs count distinct, non-null textures into target: chooses the atlas
// size (at most maxSize, at least 8), places every texture, re-initialises
// target (format, size, mip maps) and copies the pixels of every mip level
// into its place. Sources that are all DXT1/DXT5 and not scaled down keep
// their blocks (a DXT1 source converted in a DXT5 atlas); otherwise the atlas
// is 32-bit or, when all sources are 16-bit, 16-bit. rects receives each
// texture's place in 0..1 of the atlas. False when the textures still do not
// fit after 99 rounds of shrinking them at the maximum size: target and rects
// are then unchanged.
bool PackAtlas(Texture2D& target, int32_t maxSize, int32_t count, Texture2D* const* textures, Rectf* rects,
               int32_t padding, int32_t resizeOptions);
