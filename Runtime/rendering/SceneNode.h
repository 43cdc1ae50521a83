#pragma once

#include <cstdint>

class BaseRenderer;

// One renderer's entry in the renderer scene; its index is the renderer's
// scene handle.
struct SceneNode {
    BaseRenderer* renderer = nullptr;  // null for an empty static slot
    int layer = 0;
    int staticIndex = -1;  // object index in the occlusion data; -1 dynamic
    int lodGroupIndex = 0;
    int lodMask = 0;  // a bit per LOD level; 0 outside LOD groups
    uint8_t needsWillRenderObject = 0;  // the game object gets "OnWillRenderObject"
    uint8_t inDirtyList = 0;
    uint8_t disabled = 0;  // removal pending
};
