#pragma once

#include "Runtime/scene/Behaviour.h"

// Placed beside a Camera (ClassID 124, base Behaviour): while in its managers
// the camera has flare visibilities in the FlareManager, so its render draws
// flares.
class FlareLayer : public Behaviour {
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // FlareManager::AddCamera / RemoveCamera with the game object's Camera
    // (exact class; null when there is none).
    void AddToManager() override;
    void RemoveFromManager() override;
};

// Register callback: ("FlareLayer", 124, base Behaviour).
void DeclareFlareLayerClass();
