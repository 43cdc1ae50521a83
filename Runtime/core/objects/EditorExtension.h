#pragma once

#include "Runtime/core/objects/Object.h"

// The layer between Object and GameObject, Component and NamedObject. It has no
// fields of its own and is a concrete class.
class EditorExtension : public Object {
public:
    EditorExtension(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
};

// Register callback: ("EditorExtension", 18, base Object, concrete).
void DeclareEditorExtensionClass();
