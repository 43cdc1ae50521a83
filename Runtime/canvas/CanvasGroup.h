#pragma once

#include <cstdint>

#include "Runtime/scene/Behaviour.h"

class Transform;

// Fades and gates a whole subtree of a canvas hierarchy (ClassID 225, base
// Behaviour). Its alpha multiplies into every canvas renderer and nested
// canvas below it; the two flags are read by the script UI library. Whenever
// the subtree may see another result it sends "OnCanvasGroupChanged" to every
// game object of it.
//
// Serialized after the Behaviour fields: "m_Alpha", "m_Interactable",
// "m_BlocksRaycasts", "m_IgnoreParentGroups" (each with meta flag 0x800),
// aligned to 4. Main thread only.
class CanvasGroup : public Behaviour {
public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);

    // The Behaviour awake, then the group-change notification unless the mode
    // has both bits 0x1 and 0x4.
    void OnAwake(int32_t mode) override;
    // Clamps the alpha into [0, 1]; NaN reads as 1.
    void CheckConsistency() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    // Reading applies the alpha's check too: a loaded alpha is in [0, 1].
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Both send the group-change notification.
    void AddToManager() override;
    void RemoveFromManager() override;

    // Sends "OnCanvasGroupChanged" to the game object and every descendant
    // while the game object is active in the hierarchy; nothing otherwise.
    void NotifyGroupChanged();

    // The product of the alphas of the enabled groups met walking up from
    // start, stop excluded, times baseAlpha. A group that ignores parent
    // groups ends the walk with the product so far, without baseAlpha.
    static float CalculateInheritedAlpha(Transform* start, const Transform* stop, float baseAlpha);

    float GetAlpha() const { return m_Alpha; }
    // Stored as given; the consistency check clamps it.
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void ClampAlpha();

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// Register callback: ("CanvasGroup", 225, base Behaviour).
void DeclareCanvasGroupClass();
// Initialise callback: the "OnTransformParentChanged" handler.
void InitializeCanvasGroupClass();
