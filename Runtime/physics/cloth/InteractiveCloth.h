#pragma once

#include <vector>

#include "Runtime/physics/cloth/Cloth.h"

class Collider;

// One collider an interactive cloth is pinned to.
struct ClothAttachment {
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_Collider, "m_Collider");
        transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
        transfer.Transfer(m_Tearable, "m_Tearable");
    }
};

// A free piece of cloth built from a mesh asset (ClassID 160): welded, cooked
// tearable and placed in world space at the game object's pose in the main
// physics scene. It can be pinned to colliders, tear, be inflated by pressure
// and push rigid bodies back (two-way collision).
//
// Serialized after the Cloth fields: "m_Mesh", "m_Friction", "m_Density",
// "m_Pressure", "m_CollisionResponse", "m_AttachmentTearFactor",
// "m_AttachmentResponse", "m_TearFactor" (float), "m_AttachedColliders"
// (vector of ClothAttachment).
class InteractiveCloth : public Cloth {
public:
    InteractiveCloth(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Re-creates the cloth when the mesh changed, re-applies its own
    // parameters, then the base's awake.
    void OnAwake(int32_t mode) override;
    // The base's step, then a cloth that tore keeps its pressure off.
    void FixedUpdate() override;
    void UpdateRenderData() override;
    // Asleep, the cloth is also static and does not collide.
    void Sleep() override;
    void Wake() override;
    // Builds the kit cloth from the mesh at the current pose, with its attachments.
    void Create() override;

    void SetFriction(float value);
    float GetFriction() const { return m_Friction; }
    void SetDensity(float value);
    float GetDensity() const { return m_Density; }
    void SetPressure(float value);
    float GetPressure() const { return m_Pressure; }
    void SetCollisionResponse(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetTearFactor(float value);
    float GetTearFactor() const { return m_TearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentResponse(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }
    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }
    bool IsTorn() const { return m_Torn; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Notes a tear the kit reported: pressure stays off from then on.
    void CheckTorn();

    float m_Friction = 0.5f;
    float m_Density = 1.0f;
    float m_Pressure = 0.0f;
    float m_CollisionResponse = 0.0f;
    float m_TearFactor = 0.0f;
    float m_AttachmentTearFactor = 0.5f;
    float m_AttachmentResponse = 0.2f;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_Torn = false;
    InstanceID m_CreatedMesh = 0;
};

// Register callback: ("InteractiveCloth", 160, base Cloth).
void DeclareInteractiveClothClass();
