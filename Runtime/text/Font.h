#pragma once

#include "Runtime/core/objects/NamedObject.h"

// A font asset (ClassID 128, base NamedObject). Its glyph data arrives with the
// text subsystem; today it is a named asset that text and GUI styles refer to.
class Font : public NamedObject {
public:
    static constexpr const char* kTypeName = "Font";

    Font(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("Font", 128, base NamedObject).
void DeclareFontClass();
