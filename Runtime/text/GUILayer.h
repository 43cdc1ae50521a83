#pragma once

#include <vector>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/scene/Behaviour.h"

class GUIElement;

// The ids of the GUI elements that are enabled and active (ascending), and
// the changes queued since the last GUILayer render, applied at its start.
// One per process while the GUILayer class is initialised. Main thread.
class GUIElementRegistry {
public:
    void QueueAdd(InstanceID id) { m_Pending.push_back({true, id}); }
    void QueueRemove(InstanceID id) { m_Pending.push_back({false, id}); }
    // The queued changes in order (adding a present id or removing an absent
    // one changes nothing); the queue is emptied.
    void ApplyPendingChanges();
    const std::vector<InstanceID>& Elements() const { return m_Elements; }

private:
    struct Change {
        bool add;
        InstanceID id;
    };
    std::vector<InstanceID> m_Elements;
    std::vector<Change> m_Pending;
};

// The registry; null outside the GUILayer class's initialise and clean-up.
GUIElementRegistry* GUIElementRegistryIfCreated();

// Placed beside a Camera (ClassID 92, base Behaviour, no fields of its own):
// the camera draws every registered GUI element after its scene and asks the
// layer which element is under a screen point. Its manager operations do
// nothing. Main thread.
class GUILayer : public Behaviour {
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Applies the queued changes, then draws the elements on layers of the
    // camera's culling mask into its pixel rectangle, by ascending local z
    // (the last drawn is on top). Ids that no longer name a live GUIElement
    // are skipped. Nothing without a Camera on the game object.
    void Render();
    // The element under the screen point (pixels, origin lower left) among the
    // set as of the last render: on a layer of the culling mask other than
    // layer 2, hit by the point scaled from the camera's viewport to the
    // window; the largest local z wins, the lowest id among equals. Null
    // outside the camera's viewport or when nothing is hit.
    GUIElement* HitTest(float x, float y);
};

// Register callback: ("GUILayer", 92, base Behaviour).
void DeclareGUILayerClass();
// Initialise callback: creates the element registry.
void InitializeGUILayerClass();
// Clean-up callback: destroys it.
void CleanupGUILayerClass();
