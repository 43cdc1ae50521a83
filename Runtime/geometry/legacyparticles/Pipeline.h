#pragma once

#include "Runtime/scene/Component.h"

// A component without fields or behaviour (ClassID 17): game objects that
// carry one load and keep it as it is.
class Pipeline : public Component {
public:
    Pipeline(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override;
};

// Register callback: ("Pipeline", 17, base Component).
void DeclarePipelineClass();
