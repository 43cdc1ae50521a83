#pragma once

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/utility/CoreString.h"

// An asset that carries text (ClassID 49): plain text files, and the base of
// script assets and shaders, which keep their source in the same field.
//
// Serialized after the name: "m_Script" then "m_PathName", each a string
// (32-bit length, the bytes) aligned to 4. Neither holds a reference.
class TextAsset : public NamedObject {
public:
    // Both strings start empty.
    TextAsset(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Replaces the text; always true.
    virtual bool SetScriptText(const CoreString& text);
    // Replaces the text and lets the asset act on it (shaders re-parse);
    // plain text assets just replace it.
    virtual bool SetScriptTextAndReload(const CoreString& text);
    // The class the asset declares: empty for a plain text asset (one shared
    // empty string), the class name for script assets.
    virtual const CoreString& GetScriptClassName() const;

    const CoreString& GetScriptText() const { return m_Script; }
    const CoreString& GetPathName() const { return m_PathName; }
    void SetPathName(const CoreString& pathName) { m_PathName = pathName; }

private:
    CoreString m_PathName;
    CoreString m_Script;
};

// Register callback: ("TextAsset", 49, base NamedObject, concrete).
void DeclareTextAssetClass();
