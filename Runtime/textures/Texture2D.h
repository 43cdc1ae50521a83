#pragma once

#include "Runtime/textures/Texture.h"

// A two-dimensional texture asset (ClassID 28, base Texture).
class Texture2D : public Texture {
public:
    static constexpr const char* kTypeName = "Texture2D";

    Texture2D(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("Texture2D", 28, base Texture).
void DeclareTexture2DClass();
