#pragma once

#include <cstdint>

#include "Runtime/core/math/BitField.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/rendering/Flare.h"
#include "Runtime/scene/Behaviour.h"

// Makes its game object a flare source (ClassID 123, base Behaviour): while
// in its managers it holds a FlareManager entry and keeps it in step with
// the transform, the flare asset, colour, brightness, fade speed and layers.
//
// Serialized after the Behaviour fields: "m_Flare", "m_Color",
// "m_Brightness", "m_FadeSpeed", "m_IgnoreLayers", "m_Directional". Main
// thread only.
class LensFlare : public Behaviour {
public:
    LensFlare(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // Colour (1, 1, 1, 0), brightness 1, fade speed 3, ignore layers 6, not
    // directional.
    void Reset() override;
    // The Behaviour handling; then, unless bit 0 of the mode is set, the
    // entry is refreshed.
    void OnAwake(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Writes the entry (when there is one): the world position, or for a
    // directional source the world direction of the local +z; the flare,
    // colour, brightness, fade speed, layer bit and ignore mask.
    void UpdateFlareEntry();

    float GetBrightness() const { return m_Brightness; }
    // Stores the brightness and refreshes the entry.
    void SetBrightness(float brightness);
    PPtr<Flare> GetFlare() const { return m_Flare; }
    void SetFlare(PPtr<Flare> flare) { m_Flare = flare; }
    ColorRGBA GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA& color) { m_Color = color; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    void SetFadeSpeed(float speed) { m_FadeSpeed = speed; }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(uint32_t mask) { m_IgnoreLayers.m_Bits = mask; }
    bool GetDirectional() const { return m_Directional; }
    void SetDirectional(bool directional) { m_Directional = directional; }
    // -1: no entry.
    int GetHandle() const { return m_Handle; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    PPtr<Flare> m_Flare;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    BitField m_IgnoreLayers;
    bool m_Directional = false;
    int m_Handle = -1;
};

// Register callback: ("LensFlare", 123, base Behaviour).
void DeclareLensFlareClass();
// Initialise callback: the "OnTransformChanged" handler.
void InitializeLensFlareClass();
// Clean-up callback: drops the flare manager.
void CleanupLensFlareClass();
