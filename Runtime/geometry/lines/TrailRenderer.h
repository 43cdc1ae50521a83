#pragma once

#include <cstdint>
#include <deque>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/rendering/Renderer.h"

class ChannelAssigns;

// A fading ribbon behind a moving game object (ClassID 96, base Renderer).
// Once a frame (through the renderer pending list, which it re-joins every
// time) it drops points older than m_Time seconds and, when the object has
// moved more than m_MinVertexDistance from the newest point, records the
// object's world position. It draws the points newest first as one
// camera-facing strip, the newest end at the object's current position,
// width from m_StartWidth to m_EndWidth and colour through five colours
// (0 at the object, 4 at the oldest point). With m_Autodestruct, in play
// mode, the game object destroys itself once a trail of 2 or more points has
// died back to fewer. Main thread.
//
// Saved after the renderer fields: "m_Time", "m_StartWidth", "m_EndWidth",
// "m_Colors" (five "m_Color[i]"), "m_MinVertexDistance", "m_Autodestruct"
// (no alignment). The points are not saved.
class TrailRenderer : public Renderer {
public:
    static constexpr uint32_t kChannelMask = 13;
    static constexpr int kColorCount = 5;

    TrailRenderer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Colours 0…3 opaque white, 4 white with alpha 0, m_Time 5, minimum
    // distance 0.1, no points, and the next update records a point.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // Reading m_Autodestruct false forgets that the trail had points.
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The full world matrix with inverse scale 1; the stored world box, and
    // that box in the object's frame (position and rotation) as local bounds.
    void RefreshTransformInfo() override;
    // Scene membership, then the trail's frame (ageing, recording,
    // autodestruct); the renderer queues itself again for the next frame.
    void UpdateRenderer() override;
    void Draw(int subsetIndex, const ChannelAssigns& channels) override;

    // The object moved: a point may be recorded at the next update.
    void OnTransformChanged();

    float GetTime() const { return m_Time; }
    void SetTime(float seconds) { m_Time = seconds; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool value) { m_Autodestruct = value; }
    void SetWidths(float start, float end);
    float GetStartWidth() const { return m_StartWidth; }
    float GetEndWidth() const { return m_EndWidth; }
    ColorRGBA32 GetColor(int index) const { return m_Colors[index]; }
    void SetColor(int index, ColorRGBA32 color) { m_Colors[index] = color; }

    int GetPointCount() const { return static_cast<int>(m_Points.size()); }
    // Newest first.
    Vector3f GetPoint(int index) const { return m_Points[static_cast<size_t>(index)]; }
    bool HadTrail() const { return m_HadTrail; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void UpdateTrail();
    float HalfWidth() const;

    std::deque<Vector3f> m_Points; // newest first
    std::deque<float> m_Times;     // one per point
    Vector3f m_BoxMin;
    Vector3f m_BoxMax;
    ColorRGBA32 m_Colors[kColorCount];
    float m_StartWidth = 1.0f;
    float m_EndWidth = 1.0f;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    bool m_Moved = false;
    bool m_HadTrail = false;
};

// Register callbacks: ("TrailRenderer", 96, base Renderer) and its
// "OnTransformChanged" handler.
void DeclareTrailRendererClass();
void InitializeTrailRendererClass();
