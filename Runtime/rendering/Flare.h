#pragma once

#include "Runtime/core/objects/NamedObject.h"

// A lens-flare asset (ClassID 121, base NamedObject). Lights and lens-flare
// components refer to it; its elements are drawn by the flare manager.
class Flare : public NamedObject {
public:
    static constexpr const char* kTypeName = "Flare";

    Flare(MemoryLabel label, ObjectCreationMode mode);
    ClassID GetClassID() const override;
};

// Register callback: ("Flare", 121, base NamedObject).
void DeclareFlareClass();
