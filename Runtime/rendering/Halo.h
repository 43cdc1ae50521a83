#pragma once

#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/scene/Behaviour.h"

// A halo around its game object (ClassID 122, base Behaviour): while in its
// managers it holds an entry of the scene's HaloManager and keeps it at the
// transform's world position, with "m_Color", "m_Size" and the game object's
// layer. Serialized after the Behaviour fields: "m_Color" (packed RGBA, red in
// the lowest byte) and "m_Size". Main thread only.
class Halo : public Behaviour {
public:
    Halo(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Colour (128, 128, 128, 255), size 5.
    void Reset() override;
    // The Behaviour handling; then, unless bit 0 of the mode is set, the
    // entry is refreshed.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Takes an entry of the scene's halo manager and fills it.
    void AddToManager() override;
    // Gives the entry back.
    void RemoveFromManager() override;
    // Writes position, colour, size and layer bit into the entry (when it
    // holds one).
    void UpdateHalo();

    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(ColorRGBA32 color) { m_Color = color; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    // 0: no entry.
    int GetHandle() const { return m_Handle; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    ColorRGBA32 m_Color{128, 128, 128, 255};
    float m_Size = 5.0f;
    int m_Handle = 0;
};

// Register callback: ("Halo", 122, base Behaviour).
void DeclareHaloClass();
// Initialise callback: the "OnTransformChanged" handler.
void InitializeHaloClass();
