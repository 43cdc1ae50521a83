#pragma once

#include "Runtime/core/objects/NamedObject.h"

// A mesh asset (ClassID 43, base NamedObject). Its geometry arrives with the
// mesh subsystem; today it is a named asset that mesh filters and colliders
// refer to.
class Mesh : public NamedObject {
public:
    static constexpr const char* kTypeName = "Mesh";

    Mesh(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("Mesh", 43, base NamedObject).
void DeclareMeshClass();
