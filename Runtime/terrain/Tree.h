#pragma once

#include "Runtime/scene/Component.h"

// Placed on a tree game object with a mesh renderer (ClassID 193, base
// Component, no settings of its own): each time the renderer is about to be
// drawn ("OnWillRenderObject") the wind of the scene's wind zones at the
// renderer's bounds replaces its custom properties as "_Wind", (x, y, z)
// turned into the tree's local space by its rotation only, w as it is.
// Main thread only.
class Tree : public Component {
public:
    // The message interest that makes the renderer deliver "OnWillRenderObject".
    static constexpr uint32_t kMessageMask = 16;

    Tree(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    uint32_t GetMessageMask() override { return kMessageMask; }
    // Without a MeshRenderer (exact class) on the game object nothing changes.
    void OnWillRenderObject();
};

// Register callback: ("Tree", 193, base Component, concrete).
void DeclareTreeClass();
// Initialise callback: looks up "_Wind" and registers the handler of "OnWillRenderObject".
void InitializeTreeClass();
