#pragma once

#include <cstdint>

#include "Runtime/scene/Component.h"

// A component that can be enabled and disabled and takes part in the per-frame
// updates (ClassID 8, abstract). It is in its managers exactly while it is
// enabled and its game object is active in hierarchy; what being in the
// managers means is up to each subclass (AddToManager, RemoveFromManager).
class Behaviour : public Component {
public:
    Behaviour(MemoryLabel label, ObjectCreationMode mode);

    // ---- Object and Component operations ----

    // The component awakening, then the manager state for the game object's
    // active-in-hierarchy state (inactive without a game object).
    void OnAwake(int32_t mode) override;
    ClassID GetClassID() const override;
    // The component fields, then "m_Enabled" (one byte, aligned to 4 after it).
    // The reference remap visits the component fields only.
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Leaves the managers when in them; the mode is not used.
    void Deactivate(int32_t mode) override;

    // ---- Behaviour operations (in this order) ----

    // The per-frame operations the managers call; nothing here.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    // Stores the flag and updates the manager state; nothing when the flag
    // already has that value.
    virtual void SetEnabled(bool enabled);
    // Joins or leaves the managers. Called with the added state already changed,
    // so a re-entering call sees the new state.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    // ---- State ----

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAddedToManager != 0; }
    // Adds or removes the behaviour so that it is in its managers exactly when
    // it is enabled and active is true.
    void UpdateManagerState(bool active);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    bool IsGameObjectActiveInHierarchy() const;

    uint8_t m_Enabled = 1;
    uint8_t m_IsAddedToManager = 0;
};

// Register callback: ("Behaviour", 8, base Component, abstract).
void DeclareBehaviourClass();
// Initialise callback: creates the four behaviour managers.
void InitializeBehaviourClass();
// Clean-up callback: destroys the four behaviour managers.
void CleanupBehaviourClass();
