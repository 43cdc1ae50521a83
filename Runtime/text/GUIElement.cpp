/*
 * Queues a screen element's id for the registry and tests a point against the rectangle a subclass
 * reports.
 */
#include "Runtime/text/GUIElement.h"

#include "Runtime/text/GUILayer.h"

GUIElement::GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID GUIElement::GetClassID() const { return ClassIDs::GUIElement; }

void GUIElement::AddToManager()
{
    // Without a registry the change is dropped, not kept for later.
    if (GUIElementRegistry* registry = GUIElementRegistryIfCreated())
        registry->QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    if (GUIElementRegistry* registry = GUIElementRegistryIfCreated())
        registry->QueueRemove(GetInstanceID());
}

bool GUIElement::HitTest(float x, float y, const Rectf& cameraRect)
{
    // The far edges are exclusive: with r.x 10 and width 5, x = 10 hits and x = 15 misses.
    const Rectf r = GetScreenRect(cameraRect);
    return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height;
}

void DeclareGUIElementClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::GUIElement, ClassIDs::Behaviour, "GUIElement", sizeof(GUIElement),
                           &ProduceNothing, true);
}
