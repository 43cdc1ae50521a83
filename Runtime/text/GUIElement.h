#pragma once

#include "Runtime/core/math/Rectf.h"
#include "Runtime/scene/Behaviour.h"

// A screen-space element (ClassID 133, abstract, base Behaviour), drawn and
// hit-tested by the GUILayer of a camera: the x and y of its transform's
// position are fractions of the camera's viewport, the local z orders the
// elements (larger z on top). While in its managers (enabled and active) the
// element is queued for the GUI element set, which the next GUILayer render
// brings up to date. No serialized fields beyond Behaviour's. Main thread.
class GUIElement : public Behaviour {
public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Queue the element's id for adding to / removing from the element set.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element into the camera's pixel rectangle (zero origin).
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in pixels for that camera rectangle.
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;

    // True when r.x <= x < r.x + r.width and r.y <= y < r.y + r.height, r being
    // GetScreenRect(cameraRect).
    bool HitTest(float x, float y, const Rectf& cameraRect);
};

// Register callback: ("GUIElement", 133, base Behaviour, abstract).
void DeclareGUIElementClass();
