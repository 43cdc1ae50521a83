#pragma once

#include <limits>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/canvas/CanvasRenderer.h"

class Canvas;

// One entry of a canvas's element list: what one renderer (or one stencil
// step of a mask, or one nested canvas) contributes to the batches.
struct CanvasElement {
    enum StencilRole : int { kNormal = 0, kMaskPush = 1, kMaskPop = 2 };

    int material = 0;
    int texture = 0;
    int orderIndex = 0;
    Matrix4x4f matrix;
    Vector3f boundsMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::infinity()};
    Vector3f boundsMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
    Rectf rect;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    const UIVertex* vertices = nullptr;
    int vertexCount = 0;
    int stencilRole = kNormal;
    bool isNestedCanvas = false;
};

// The element list of one canvas with the links of the renderers in it.
struct CanvasData {
    // The canvas the data lives in.
    Canvas* owner = nullptr;
    Matrix4x4f worldToLocal;
    // Slots become null when a renderer unlinks between rebuilds.
    std::vector<CanvasElementLink*> links;
    std::vector<CanvasElement> elements;
    bool rebatch = true;
    bool hierarchyDirty = true;

    // Appends a fresh element and the link's slot; sets both flags.
    void Link(CanvasElementLink& link);
    // Empties the link's slot and resets the link; sets both flags of the
    // data the link named.
    static void Unlink(CanvasElementLink& link);
    // Resets every link still pointing here and empties both lists.
    void Clear();
    // Clear, releasing the storage too.
    void Release();
};
