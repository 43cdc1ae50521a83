#pragma once

#include <cstdint>

#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/scene/Transform.h"

// The transform of user-interface elements (ClassID 224): a transform that
// also carries a rectangle laid out in the rectangle of its parent by two
// anchors, a pivot, an anchored position and a size delta. It keeps its local
// position on the pivot of that rectangle, lays out its descendants again when
// its own size changes and tells the components of each game object whose
// rectangle changed ("OnRectTransformDimensionsChange"), descendants before
// their parents. Main thread only.
//
// Serialized after the transform's fields: m_AnchorMin, m_AnchorMax,
// m_AnchoredPosition, m_SizeDelta, m_Pivot, each a "Vector2f" (meta flag
// 0x200000) of two floats.
class RectTransform : public Transform {
public:
    // Bits of UpdateRect's result.
    static constexpr uint32_t kLocalPositionChanged = 1;
    static constexpr uint32_t kRectChanged = 2;

    RectTransform(MemoryLabel label, ObjectCreationMode mode);

    // ---- Object / Component overrides ----

    ClassID GetClassID() const override;
    // The transform's awake, then the layout (UpdateRectTransform) and the
    // script call SendReapplyDrivenProperties.
    void OnAwake(int32_t mode) override;
    // The transform's reset, then anchors and pivot (0.5, 0.5), anchored
    // position 0, size delta (100, 100); the cached rect is cleared.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // Non-finite layout values read as 0.
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Always receives its own game object's "OnTransformChanged".
    void OnMessageMaskChanged(uint32_t mask) override;
    // Mode 2 (the component alone is destroyed) first sends
    // "OnRectTransformRemoved" to the game object and its subtree; every mode
    // then calls SendReapplyDrivenProperties.
    void Deactivate(int32_t mode) override;
    // Sizes the rectangle to the sprite of the game object's sprite renderer
    // (1 x 1 without a sprite); nothing without a sprite renderer.
    void ResetWithContext();

    // ---- Layout values ----

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }

    // Each does nothing when the value is approximately equal to the stored
    // one (AreLayoutValuesEqual); otherwise stores it and runs
    // UpdateRectTransform.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The rectangle in this transform's own space; recomputed first while all
    // four values are 0.
    Rectf GetRect();
    // The rectangle in the parent's space from the parent's rect (a zero rect
    // without a rect-transform parent) and the layout values.
    Rectf CalculateParentSpaceRect();
    // Where the pivot of a parent-space rectangle lies.
    Vector2f PivotPositionOf(const Rectf& parentSpaceRect) const;

    // Recomputes the local position and the cached rect; the result has
    // kLocalPositionChanged and kRectChanged for what changed. Either change
    // marks the transform changed.
    uint32_t UpdateRect();
    // UpdateRect; when the rect changed, lays out the rect-transform children
    // (depth first) and sends "OnRectTransformDimensionsChange" to each game
    // object whose rect changed, descendants first, this one last.
    void UpdateRectTransform();
    // Handler of "OnTransformChanged": a parent change lays out again; a plain
    // position change moves the anchored position by as much.
    void OnTransformChanged(uint32_t mask);
    // Calls the script method RectTransform.SendReapplyDrivenProperties with
    // this transform's script object, when the script manager and the method
    // exist.
    void SendReapplyDrivenProperties();

protected:
    void WillChangeParent() override;
    void DidChangeParent(bool keepWorld) override;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void SetLayoutValue(Vector2f& field, const Vector2f& value);
    void ClearNonFiniteLayoutValues();
    void UpdateChildren();
    void SendDimensionsChanged();

    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_AnchoredPosition{0.0f, 0.0f};
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};
    Rectf m_CachedRect;
    // What WillChangeParent recorded for DidChangeParent.
    Rectf m_RectBeforeReparent;
    Vector3f m_WorldPositionBeforeReparent;
};

// Whether two layout values count as equal: for x and y alike,
// |b - a| < max(1e-6 * max(|a|, |b|), 8e-5).
bool AreLayoutValuesEqual(const Vector2f& a, const Vector2f& b);

// Register callback: ("RectTransform", 224, base Transform, concrete).
void DeclareRectTransformClass();
// Initialise callback: the former field name "m_Position" and the handler of
// "OnTransformChanged".
void InitializeRectTransformClass();
