#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/math/Matrix4x4f.h"

class Material;
class Shader;
struct RenderObject;
struct VisibleNode;

// Drawing with another shader than the objects' own while keeping each
// material's property values: the replacement's sub-shader is picked by the
// value the material's shader gives a tag ("RenderType", say); objects whose
// shader lacks the tag, or whose value the replacement does not offer, are
// left out. No lights, lightmaps, batching or render-queue callbacks.

// One material slot of a visible renderer to draw with a replacement shader.
struct ReplacementItem {
    float distance = 0.0f;  // view-space z of the bounds centre: larger is nearer
    int32_t subShader = 0;  // of the replacement shader
    Material* material = nullptr;
    VisibleNode* node = nullptr;
    Shader* shader = nullptr;  // the replacement shader
    int32_t materialSlot = 0;
    uint32_t sortingKey = 0;  // sorting layer in the low 16 bits, order in the high 16 (signed)
    uint16_t distanceSortingOrder = 0;
};

using ReplacementItems = LabeledArray<ReplacementItem>;

// Appends the slot unless the tag leaves it out: an empty material stands for
// the default one; without a tag the item draws with sub-shader 0, with one
// with the replacement's first sub-shader of the value the material's active
// sub-shader gives the tag.
void AddReplacementItem(ReplacementItems& items, Material* material, Shader& replacement, bool hasTag,
                        int32_t tagID, VisibleNode& node, int materialSlot, uint32_t sortingKey, float distance,
                        uint16_t distanceSortingOrder);

// Sorts the items (sorting layer, sorting order and sub-shader ascending, then
// near to far, then distance sorting order descending), sets the view matrix
// and draws every pass of each item's sub-shader in turn with the item's
// material values.
void DrawReplacementItems(const Matrix4x4f& view, ReplacementItems& items);

// The visible renderers (every material slot) or the render objects drawn
// with the replacement shader and tag (empty or null: no tag), seen from the
// registry's current camera.
void RenderNodesWithShader(LabeledArray<VisibleNode>& nodes, Shader& replacement, const char* tag);
void RenderObjectsWithShader(const RenderObject* objects, size_t count, Shader& replacement, const char* tag);
