#pragma once

#include <limits>
#include <vector>

#include "Runtime/canvas/UIVertex.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"

class CanvasData;

// What the batcher draws for one canvas renderer (a mask has two: its
// stencil push and its stencil pop), or the placeholder of a nested canvas.
// The vertices belong to the renderer.
struct CanvasElement {
    enum StencilRole { kNormal = 0, kMaskPush = 1, kMaskPop = 2 };

    int material = 0;    // instance id; 0 for a placeholder
    int texture = 0;     // instance id, bound as "_MainTex"
    int orderIndex = 0;  // tie-break of the batch sort
    Matrix4x4f matrix;   // element space to canvas space
    Vector3f boundsMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::infinity()};
    Vector3f boundsMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
    Rectf rect;  // canvas space
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;  // inherited canvas-group alpha
    const UIVertex* vertices = nullptr;
    int vertexCount = 0;
    int stencilRole = kNormal;
    bool isNestedCanvas = false;
};

// Where a renderer's element lives: unlinked while data is null.
struct CanvasElementLink {
    CanvasData* data = nullptr;
    int elementIndex = -1;
    int linkIndex = -1;
    int absoluteDepth = -1;

    bool IsLinked() const { return data != nullptr; }
    void Reset() { *this = CanvasElementLink(); }
};

// The element list of one canvas and the links of the renderers that own
// its elements. Main thread.
class CanvasData {
public:
    // Appends a fresh element for the link and the link to the list; sets both flags.
    void Link(CanvasElementLink& link);
    // Empties the link's slot and resets the link when it is linked; sets
    // both flags of the data it named in any case.
    static void Unlink(CanvasElementLink& link);
    // Resets the links still pointing here, then empties both lists.
    void Clear();
    // Clear, and the lists' storage released.
    void Release();

    CanvasElement* ElementOf(const CanvasElementLink& link)
    {
        return link.data == this ? &elements[link.elementIndex] : nullptr;
    }

    Matrix4x4f worldToLocal = Matrix4x4f().MakeIdentity();
    std::vector<CanvasElementLink*> links;
    std::vector<CanvasElement> elements;
    bool rebatch = true;
    bool hierarchyChanged = true;
};
