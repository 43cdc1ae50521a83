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
// draw call is rebuilt from the transformed copies alone. The lists keep
// their storage across Clear. Main thread only.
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

    WidgetGeometry();
    static WidgetGeometry* New();

    bool HasPositions() { return positions->size > 0; }
    // The panel-space copy is as long as the positions (and not empty).
    bool IsTransformed();
    // Empties all four lists; their storage stays.
    void Clear();
    // Refills panelPositions with m applied to each position (affine part);
    // with positions, also the normal and tangent. Without, they keep their
    // values.
    void TransformToPanel(const OrvaneEngine::Matrix4x4& m);
    // Appends the panel-space vertices with their texture coordinates and
    // colours, and when normals are given (then tangents are too) the panel
    // normal and tangent once per vertex. Missing coordinates or colours of
    // a short fill are appended as zero.
    void AppendTo(BufferList<Vector3>* destPositions, BufferList<Vector2>* destTexCoords,
                  BufferList<Color32>* destColors, BufferList<Vector3>* normals, BufferList<Vector4>* tangents);
};

}  // namespace Pelk
