#pragma once

#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

// A widget's vertex data: what the widget filled in its own local space
// (four vertices per quad, one texture coordinate and one colour per
// position) and the same positions transformed into its panel's space. A
// widget that only moved is re-transformed without being refilled, and a
// draw call is rebuilt from the transformed copies alone: the transform also
// writes the panel-space positions with the texture coordinates and colours
// of that moment into one block, which AppendTo copies from (so a rebuild
// reads one run of memory per widget, not four lists). The lists and the
// block keep their storage across Clear. Main thread only.
class WidgetGeometry : public ScriptObject {
public:
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;
    using Vector4 = OrvaneEngine::Vector4;
    using Color32 = OrvaneEngine::Color32;

    BufferList<Vector3>* positions;
    BufferList<Vector2>* texCoords;
    BufferList<Color32>* colors;
    BufferList<Vector3>* panelPositions;
    // Unit normal of the widget's plane in panel space.
    Vector3 panelNormal;
    // Unit direction of the widget's x axis in panel space, -1 in w.
    Vector4 panelTangent;
    // The block the last TransformToPanel wrote: blockCount positions, then
    // as many texture coordinates, then as many colours (those a short fill
    // left out as zero). A block of one quad lies in the object itself (the
    // common case: read beside blockCount, with no further pointer to
    // follow); larger ones in panelBlock, whose storage only grows. Only
    // panelBlock is a script field (for the collector): a copy made field by
    // field holds no block until its first transform.
    static constexpr int32_t kInlineVertices = 4;
    Array<uint8_t>* panelBlock = nullptr;
    int32_t blockCount = 0;
    alignas(16) uint8_t inlineBlock[kInlineVertices * (sizeof(Vector3) + sizeof(Vector2) + sizeof(Color32))];

    WidgetGeometry();
    static WidgetGeometry* New();

    bool HasPositions() { return positions->size > 0; }
    // The panel-space copy is as long as the positions (and not empty).
    bool IsTransformed();
    // Empties all four lists and the block; their storage stays.
    void Clear();
    // Refills panelPositions with m applied to each position (affine part)
    // and the block with them and the current texture coordinates and
    // colours; with positions, also the normal and tangent. Without, they
    // keep their values.
    void TransformToPanel(const OrvaneEngine::Matrix4x4& m);
    // Appends the block (the panel-space vertices with their texture
    // coordinates and colours as of the last transform), and when normals
    // are given (then tangents are too) the panel normal and tangent once per
    // vertex. Missing coordinates or colours of a short fill are appended as
    // zero.
    void AppendTo(BufferList<Vector3>* destPositions, BufferList<Vector2>* destTexCoords,
                  BufferList<Color32>* destColors, BufferList<Vector3>* normals, BufferList<Vector4>* tangents);

private:
    // Where the block of blockCount vertices lies.
    uint8_t* BlockData() { return blockCount <= kInlineVertices ? inlineBlock : panelBlock->Elements(); }
    // Writes the block from panelPositions, texCoords and colors.
    void FillBlock();
    // AppendTo for lists that must grow first, or with normals and
    // tangents; kept out of AppendTo's own short path.
    [[gnu::noinline]] void AppendGrowing(BufferList<Vector3>* destPositions, BufferList<Vector2>* destTexCoords,
                                         BufferList<Color32>* destColors, BufferList<Vector3>* normals,
                                         BufferList<Vector4>* tangents);
};

}  // namespace Pelk
