#pragma once

#include "Runtime/scene/Behaviour.h"

// A component with no behaviour of its own (ClassID 125, base Behaviour):
// joining and leaving its managers does nothing.
class HaloLayer : public Behaviour {
public:
    HaloLayer(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// Register callback: ("HaloLayer", 125, base Behaviour).
void DeclareHaloLayerClass();
