#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/rendering/Renderer.h"

class ChannelAssigns;

// The widths and colours of a strip at its first and last point, saved as
// "LineParameters" ("startWidth", "endWidth", "m_StartColor", "m_EndColor").
struct LineParameters {
    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

// A polyline of points drawn as one camera-facing triangle strip whose width
// and colour run from their start values at the first point to their end
// values at the last (ClassID 120, base Renderer). The points are world
// positions or, without world space, local to the game object. The strip is
// built at every draw straight into the device's streaming buffer, in view
// space; nothing is kept between draws. A line of fewer than 2 points never
// enters the renderer scene. The bounds hold the points, not the width.
// Main thread.
//
// Saved after the renderer fields: "m_Positions" (vector of Vector3f),
// "m_Parameters" (LineParameters), "m_UseWorldSpace" (bool, no alignment);
// files with "m_WorldSpace" load into the last.
class LineRenderer : public Renderer {
public:
    // Streaming-buffer channels: position, colour, first uv.
    static constexpr uint32_t kChannelMask = 13;

    LineRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void OnAwake(int32_t mode) override;
    // World space, the points (0, 0, 0) and (0, 0, 1), both colours opaque
    // white; the widths stay.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The full world matrix, an inverse scale of 1 and the points' box: the
    // world box for world-space points (the local one brought back through
    // the world-to-local matrix), else the local box.
    void RefreshTransformInfo() override;
    bool GetLocalBounds(AABB& bounds) const override;
    // Builds and draws the strip for the current camera; nothing with fewer
    // than 2 points, no camera or a refused chunk.
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    // Sets both widths; the bounds are marked dirty.
    void SetWidth(float startWidth, float endWidth);
    float GetStartWidth() const { return m_Parameters.startWidth; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetColors(ColorRGBA32 start, ColorRGBA32 end);
    const LineParameters& GetParameters() const { return m_Parameters; }

    int GetPositionCount() const { return static_cast<int>(m_Positions.size()); }
    Vector3f GetPosition(int index) const { return m_Positions[static_cast<size_t>(index)]; }
    // Stores the point; an index outside the points logs
    // "LineRenderer.SetPosition index out of bounds!" and changes nothing.
    // The bounds are marked dirty either way.
    void SetPosition(int index, const Vector3f& position);

    // Replaces all points (engine side: the data builder and tools set the
    // count; scripts only set points one by one). Scene membership follows.
    void SetPositions(const Vector3f* points, size_t count);

    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    // Keeps the stored numbers; the bounds are marked dirty.
    void SetUseWorldSpace(bool value);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Scene membership follows the point count (at least 2).
    void RefreshRenderable() { UpdateVisibility(m_Positions.size() >= 2); }
    // The box of the points in their own space; a zero box without points.
    AABB PointsBox() const;

    LabeledArray<Vector3f> m_Positions;
    LineParameters m_Parameters;
    bool m_UseWorldSpace = true;
};

// Register callback: ("LineRenderer", 120, base Renderer).
void DeclareLineRendererClass();
