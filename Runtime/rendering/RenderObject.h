#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

class Material;
class Shader;
struct VisibleNode;

// One visible renderer's material slot as the render loops draw it; built
// anew by CameraRenderLoop for every render.
struct RenderObject {
    Material* material = nullptr;  // the default material for an empty slot
    int16_t queue = 0;
    uint16_t subMesh = 0;
    int16_t subShader = -1;  // -1: the shader's own choice for the path
    uint16_t materialSlot = 0;
    uint16_t lightmapIndex = 0;
    uint16_t distanceSortingOrder = 0;
    int32_t staticBatchKey = 0;  // 0: not statically batched
    float sortDistance = 0.0f;   // larger is nearer
    float viewDepth = 0.0f;      // in front of the camera
    VisibleNode* node = nullptr;
    Shader* shader = nullptr;  // the replacement shader, the material's or the default shader
    // Sorting layer index in the low 16 bits, sorting order in the high 16,
    // each compared as signed.
    uint32_t sortingKey = 0;
    // Instance ids of the shader and the material, for ordering.
    int32_t shaderID = 0;
    int32_t materialID = 0;
};

// One pass of one render object as a loop sorts it. The forward pass word:
// bits 0-7 pass index, 8-15 light mode, bit 24 first pass, bit 25 multi-pass.
// The vertex-lit word: bits 0-7 pass index, bit 16 first, bit 17 multi-pass.
struct RenderPassItem {
    static constexpr uint32_t kForwardFirstPass = 1u << 24;
    static constexpr uint32_t kForwardMultiPass = 1u << 25;
    static constexpr uint32_t kVertexLitFirstPass = 1u << 16;
    static constexpr uint32_t kVertexLitMultiPass = 1u << 17;

    int32_t objectIndex = 0;
    uint32_t passWord = 0;

    int PassIndex() const { return static_cast<int>(passWord & 0xFF); }
    int LightMode() const { return static_cast<int>((passWord >> 8) & 0xFF); }
};

// What a loop keeps per render object (same index): placement values for the
// state key, the object's light data and the sub-shader it draws with.
struct RenderObjectLightingInfo {
    float invScale = 1.0f;
    float lodFade = 0.0f;
    size_t lightDataOffset = 0;
    int32_t subShader = -1;
};

using RenderObjectList = LabeledArray<RenderObject>;
using RenderPassItemList = LabeledArray<RenderPassItem>;

// The orders the loops draw in. Each ends in a unique index tie-break, so the
// result is the same whatever the sorting method.
void SortForwardOpaque(const RenderObject* objects, RenderPassItem* items, size_t count);
void SortForwardTransparent(const RenderObject* objects, RenderPassItem* items, size_t count);
void SortVertexLitOpaque(const RenderObject* objects, RenderPassItem* items, size_t count);
void SortVertexLitTransparent(const RenderObject* objects, RenderPassItem* items, size_t count);
