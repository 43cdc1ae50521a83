#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/core/objects/NamedObject.h"
#include "Runtime/core/utility/CoreString.h"

// The asset that holds a procedural texture package (ClassID 184, base
// NamedObject): the package bytes, opaque to the engine, and the linked data
// kept per prototype name so that materials of one prototype share them.
//
// Serialized after the name: "m_PackageData" as a byte vector, aligned to 4.
// The per-batch push state and the linked data are run-time only; linking
// uses them on the substance thread under the system's linking lock.
class SubstanceArchive : public NamedObject {
public:
    static constexpr const char* kTypeName = "SubstanceArchive";

    SubstanceArchive(MemoryLabel label, ObjectCreationMode mode);
    // Removes the archive's materials from the procedural texture system
    // (waiting for a computation of one of them to end) with the object
    // registry unlocked, then frees the linked data.
    ~SubstanceArchive() override;

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    size_t GetPackageSize() const { return m_PackageData.size(); }
    void SetPackageData(std::vector<uint8_t> bytes) { m_PackageData = std::move(bytes); }

    bool HasLinkedData(const CoreString& prototypeName) const;
    // Only for a name HasLinkedData accepts.
    const uint8_t* GetLinkedData(const CoreString& prototypeName) const;
    size_t GetLinkedDataSize(const CoreString& prototypeName) const;
    // Keeps a 32-byte aligned copy under the name. False with a warning when
    // the name already has linked data (the first stays) or memory runs out.
    bool SaveLinkedData(const CoreString& prototypeName, const uint8_t* bytes, size_t size);

    // The state of the current linking batch.
    bool m_Pushed = false;
    std::set<CoreString> m_PushedPrototypes;

private:
    struct LinkedBlock {
        uint8_t* bytes = nullptr;
        size_t size = 0;
    };
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    std::vector<uint8_t> m_PackageData;
    std::map<CoreString, LinkedBlock> m_LinkedData;
};

// Graphics-initialise and clean-up callbacks of the class: make and destroy
// the procedural texture system.
void CreateSubstanceSystem();
void DestroySubstanceSystem();

// Register callback: ("SubstanceArchive", 184, base NamedObject).
void DeclareSubstanceArchiveClass();
