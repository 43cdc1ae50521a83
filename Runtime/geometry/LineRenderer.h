#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/Renderer.h"

// A polyline of points drawn as a strip whose width runs from the start width
// at the first point to the end width at the last (ClassID 120, base
// Renderer). The points are world positions or, without world space, local to
// the game object. Here it keeps its points, widths and space flag; drawing
// and saving come with the line drawing.
class LineRenderer : public Renderer {
public:
    LineRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // World space, the points (0, 0, 0) and (0, 0, 1); the widths stay.
    void Reset() override;

    void SetWidth(float startWidth, float endWidth);
    float GetStartWidth() const { return m_StartWidth; }
    float GetEndWidth() const { return m_EndWidth; }

    int GetPositionCount() const { return static_cast<int>(m_Positions.size()); }
    Vector3f GetPosition(int index) const { return m_Positions[static_cast<size_t>(index)]; }
    // Stores the point; an index outside the points logs
    // "LineRenderer.SetPosition index out of bounds!" and changes nothing.
    void SetPosition(int index, const Vector3f& position);

    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool value) { m_UseWorldSpace = value; }

private:
    LabeledArray<Vector3f> m_Positions;
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;
    bool m_UseWorldSpace = true;
};

// Register callback: ("LineRenderer", 120, base Renderer).
void DeclareLineRendererClass();
