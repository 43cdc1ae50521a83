#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"

struct GUIInputEvent;

// One clip of the stack.
struct GUIClip {
    Rectf physicalRect;     // screen GUI coordinates, already cut to the parent
    Vector2f scrollOffset;  // from the physical origin to the local origin
    Vector2f renderOffset;  // between screen GUI coordinates and the target's pixels
};

// The nested clip rectangles of groups, scroll views and windows, with the GUI
// matrix. Each change of the innermost clip or of the matrix re-expresses the
// event's mouse position (and, except for scroll-wheel events, its delta) in
// the innermost clip's local coordinates and, in a repaint, loads the
// device's viewport, projection and GUI clip rectangle for drawing there.
// A frame (BeginFrame .. EndFrame) around each piece of GUI code starts from
// a single huge root clip and reports unbalanced pushes and pops.
// Main thread.
class GUIClipStack {
public:
    GUIClipStack();

    // Takes the event's mouse as the frame's absolute mouse, resets the
    // matrix and pushes the root clip.
    void BeginFrame(GUIInputEvent& event);
    // Reports an unbalanced stack (not for used or ignored events), removes
    // the innermost clip and gives the event back its absolute mouse.
    void EndFrame(GUIInputEvent& event);
    // Pushes screenRect (in the innermost clip's local coordinates) cut to
    // the innermost clip. With resetOffset the render offset starts anew at
    // the clip's own origin plus renderOffset, else it adds to the parent's.
    void Push(GUIInputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
              const Vector2f& renderOffset, bool resetOffset);
    // Removes the innermost clip; the root is never popped.
    void Pop(GUIInputEvent& event);
    // Empties the stack (after an exception in GUI code).
    void Clear() { m_Clips.clear(); }
    // A matrix without an inverse is refused and the old one kept.
    void SetMatrix(GUIInputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }

    // A local point of the innermost clip in screen GUI coordinates, and
    // back; (0, 0) with an empty stack.
    Vector2f Unclip(const Vector2f& point) const;
    Vector2f ToLocal(const Vector2f& point) const;

    // Whether the mouse lies inside the innermost clip's physical rectangle.
    bool IsMouseInClip() const { return m_MouseInClip != 0; }
    // The innermost clip's visible area in its own local coordinates.
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    int32_t GetCount() const { return int32_t(m_Clips.size()); }
    // The innermost clip, or null.
    const GUIClip* GetTop() const { return m_Clips.empty() ? nullptr : &m_Clips.back(); }
    Vector2f GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

private:
    void Apply(GUIInputEvent& event);
    void LoadDeviceState(const GUIClip& clip);

    std::vector<GUIClip> m_Clips;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;
    uint32_t m_MouseInClip = 0;  // all bits set or 0
};
