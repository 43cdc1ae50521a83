#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptDelegateType.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// The transform of a canvas element: a rectangle placed by anchors in its
// parent's rectangle. Anchors are fractions of the parent's rectangle;
// sizeDelta is the size beyond the anchors' span, anchoredPosition the pivot's
// offset from the anchors' reference point.
class RectTransform : public Transform {
    ORVANE_SCRIPT_ACCESS;

public:
    // A drivenPropertiesReapply handler: the rect transform whose driven
    // properties are to be applied again.
    class DrivenPropertiesReapplyHandler : public DelegateType<DrivenPropertiesReapplyHandler, RectTransform*> {};

    enum class ParentEdge : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum class LayoutAxis : int32_t { Horizontal = 0, Vertical = 1 };

    // ---- Layout values ----
    // The rectangle in local space.
    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // ---- Corners ----
    // Writes the rectangle's corners into elements 0..3, clockwise from the
    // minimum corner: (x, y), (x, y + height), (x + width, y + height),
    // (x + width, y), z 0. Later elements stay. A null array or one of fewer
    // than 4 elements logs an error and is left alone.
    void CopyLocalCorners(Array<Vector3>* corners);
    // The same corners in world space.
    void CopyWorldCorners(Array<Vector3>* corners);

    // ---- Sizing against the parent ----
    // Anchors the rectangle to one edge of its parent, `inset` away from it,
    // `size` long across that edge's axis.
    void PlaceAgainstParentEdge(ParentEdge edge, float inset, float size);
    // Makes the rectangle `size` long along the axis, leaving the anchors.
    void ResizeKeepingAnchors(LayoutAxis axis, float size);

    // ---- Driven properties ----
    // Handlers run in the order added; removing takes the last added
    // occurrence away.
    static void add_drivenPropertiesReapply(DrivenPropertiesReapplyHandler* handler);
    static void remove_drivenPropertiesReapply(DrivenPropertiesReapplyHandler* handler);
    // Called by the engine: runs the handlers with `driven`.
    static void SendReapplyDrivenProperties(RectTransform* driven);

    // ---- The engine calls that carry value types ----
    void INTERNAL_get_rect(Rect* value);
    void INTERNAL_get_anchorMin(Vector2* value);
    void INTERNAL_set_anchorMin(Vector2* value);
    void INTERNAL_get_anchorMax(Vector2* value);
    void INTERNAL_set_anchorMax(Vector2* value);
    void INTERNAL_get_anchoredPosition(Vector2* value);
    void INTERNAL_set_anchoredPosition(Vector2* value);
    void INTERNAL_get_sizeDelta(Vector2* value);
    void INTERNAL_set_sizeDelta(Vector2* value);
    void INTERNAL_get_pivot(Vector2* value);
    void INTERNAL_set_pivot(Vector2* value);

private:
    // The parent's rectangle size, (0, 0) when the parent is no live rect
    // transform.
    Vector2 ParentRectSize();

    static DrivenPropertiesReapplyHandler* s_ReapplyDrivenProperties;
};

}  // namespace OrvaneEngine
