#pragma once

#include "Runtime/scripthost/TextAsset.h"

// A shader asset (ClassID 48, base TextAsset): its source is the text asset's
// text. Its programs arrive with the shader subsystem; today it is an asset
// that materials refer to.
class Shader : public TextAsset {
public:
    static constexpr const char* kTypeName = "Shader";

    Shader(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("Shader", 48, base TextAsset).
void DeclareShaderClass();
