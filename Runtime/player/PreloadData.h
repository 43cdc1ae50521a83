#pragma once

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/objects/PPtr.h"

// The list of assets to load together with a shared-assets file (ClassID 150),
// stored at local id 1 of that file. Serialized after the name: "m_Assets", a
// vector of PPtr<Object>. The unused-asset scan passes over it.
class PreloadData : public NamedObject {
public:
    using AssetList = LabeledArray<PPtr<Object>>;

    PreloadData(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const AssetList& GetAssets() const { return m_Assets; }
    AssetList& GetAssets() { return m_Assets; }

private:
    AssetList m_Assets;
};

// Register callback: ("PreloadData", 150, base NamedObject, concrete).
void DeclarePreloadDataClass();
