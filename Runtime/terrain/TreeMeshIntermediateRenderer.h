#pragma once

#include "Runtime/rendering/IntermediateRenderer.h"

// A mesh intermediate renderer whose storage belongs to a tree renderer's
// arena: destroying it frees no memory, the arena is reset as a whole.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer {
public:
    TreeMeshIntermediateRenderer() = default;
    ~TreeMeshIntermediateRenderer() override = default;

    // Placement into arena storage only; delete destroys without freeing.
    static void* operator new(size_t, void* storage) { return storage; }
    static void operator delete(void*) {}
    static void operator delete(void*, void*) {}

    // Sets the per-frame state of a near tree: layer, both shadow flags,
    // the lightmap index and a copy of the property block.
    void UpdateForFrame(int layer, bool shadows, int lightmapIndex, const PropertyBlock& properties);
};
