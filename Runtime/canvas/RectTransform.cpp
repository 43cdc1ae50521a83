#include "Runtime/canvas/RectTransform.h"

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode) {}

ClassID RectTransform::GetClassID() const { return ClassIDs::RectTransform; }

void RectTransform::SetAnchoredPosition(float x, float y)
{
    const Vector2f position(x, y);
    if (position == m_AnchoredPosition)
        return;
    m_AnchoredPosition = position;
    SetHasChanged(true);
}

void DeclareRectTransformClass()
{
    Object::DeclareBaseClass(ClassIDs::Transform);
    Object::AddClassRecord(ClassIDs::RectTransform, ClassIDs::Transform, "RectTransform", sizeof(RectTransform),
                           &ProduceObject<RectTransform>, false, ComponentCallbackTraitsOf<RectTransform>());
}
