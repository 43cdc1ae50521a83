#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/objects/NamedObject.h"

class NxMaterial;

// How two touching shapes rub and bounce (ClassID 134). Each material owns one
// kit material in the physics scene; shapes name it by its kit index, which
// colliders read through GetKitMaterialIndex. The kit material follows the
// fields only at the material's awake.
//
// Serialized after the name (version 1): "dynamicFriction", "staticFriction",
// "bounciness" (floats, meta flag 0x800), "frictionCombine", "bounceCombine"
// (ints, the kit's combine modes), "frictionDirection2" (Vector3f),
// "dynamicFriction2", "staticFriction2" (floats). Older data names the
// bounciness "bouncyness".
class PhysicMaterial : public NamedObject {
public:
    static constexpr const char* kTypeName = "PhysicMaterial";

    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    ClassID GetClassID() const override;
    // Releases the kit material (the stored index stays).
    bool ReleaseMainThreadResources() override;
    // Creates the kit material, or updates it in place; the default material
    // of the physics manager is then also copied into the kit's material 0.
    void OnAwake(int32_t mode) override;
    // Frictions 0.4, everything else 0; the kit is not touched.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void ReleaseKitMaterial();
    // Loads this kit material's values into the kit's material 0 (nothing without one).
    void CopyToDefaultMaterial() const;

    // The kit material's index once created, -1 before; shapes take it cut to 16 bits.
    int32_t GetKitMaterialIndex() const { return m_KitMaterialIndex; }
    NxMaterial* GetKitMaterial() const { return m_KitMaterial; }
    // After a scene re-creation the physics manager gives the material its new kit material.
    void SetKitMaterial(NxMaterial* material, int32_t index);

    float dynamicFriction = 0.4f;
    float staticFriction = 0.4f;
    float bounciness = 0.0f;
    int32_t frictionCombine = 0;
    int32_t bounceCombine = 0;
    Vector3f frictionDirection2;
    float dynamicFriction2 = 0.0f;
    float staticFriction2 = 0.0f;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void ApplyAnisotropy();

    int32_t m_KitMaterialIndex = -1;
    NxMaterial* m_KitMaterial = nullptr;
};

// Register callback: ("PhysicMaterial", 134, base NamedObject).
void DeclarePhysicMaterialClass();
