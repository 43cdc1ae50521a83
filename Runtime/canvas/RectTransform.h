#pragma once

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/scene/Transform.h"

// The transform of user-interface elements (ClassID 224): a transform that also
// places itself by an anchored position. Only the anchored position exists so
// far; layout and rectangles come with the user-interface system.
class RectTransform : public Transform {
public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;

    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    // Stores a position that differs from the stored one and marks the
    // transform changed; an equal position changes nothing.
    void SetAnchoredPosition(float x, float y);

private:
    Vector2f m_AnchoredPosition;
};

// Register callback: ("RectTransform", 224, base Transform, concrete).
void DeclareRectTransformClass();
