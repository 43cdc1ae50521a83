#pragma once

#include "Runtime/core/objects/EditorExtension.h"
#include "Runtime/core/objects/SharedNameString.h"

// Base of the named assets (meshes, textures, materials, clips, ...). The name
// is kept in a SharedNameString under the object's own memory label. Abstract
// (ClassID 130). Named objects exist only between the runtime initialise and
// cleanup callbacks (the names use the common-name table).
class NamedObject : public EditorExtension {
public:
    NamedObject(MemoryLabel label, ObjectCreationMode mode);

    const char* GetName() const override;
    // Assigns the text when it differs (byte comparison) from the current name;
    // an equal text changes nothing. Null is taken as the empty name.
    void SetName(const char* name) override;
    ClassID GetClassID() const override;
    // Object's fields, then "m_Name" as a string aligned to 4. A name holds no
    // references, so the reference transfer is Object's.
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

private:
    SharedNameString m_Name;
};

// Register callback: ("NamedObject", 130, base EditorExtension, abstract).
void DeclareNamedObjectClass();
