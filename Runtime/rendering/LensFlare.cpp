/*
 * Keeps one flare manager entry in step with a component and its game object. The entry exists
 * from AddToManager to RemoveFromManager, and its handle, -1 when there is none, decides whether a
 * refresh does anything. Transform messages, awakening and brightness changes all lead to
 * UpdateFlareEntry, which gathers the values again and writes the whole entry.
 */
#include "Runtime/rendering/LensFlare.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/FlareManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kLensFlareMetaFlags = 0x800;

void HandleLensFlareTransformChanged(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* flare = dynamic_cast<LensFlare*>(receiver))
        flare->UpdateFlareEntry();
}

}  // namespace

LensFlare::LensFlare(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID LensFlare::GetClassID() const { return ClassIDs::LensFlare; }

void LensFlare::Reset()
{
    Behaviour::Reset();
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    // 6 is binary 110, so the bits of layers 1 and 2 are set.
    m_IgnoreLayers.m_Bits = 6;
    m_Directional = false;
}

void LensFlare::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    // Awakening can come before the component is in its manager; AddToManager writes the entry
    // itself in that case.
    if ((mode & 1) == 0 && m_Handle != -1)
        UpdateFlareEntry();
}

template <class TransferT>
void LensFlare::TransferFields(TransferT& transfer)
{
    // The order of these calls is the serialized layout, shared by the writer, the reader and the
    // type tree, so a change here changes the data format. The closing alignment pads after the
    // one-byte flag.
    transfer.Transfer(m_Flare, "m_Flare", kLensFlareMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kLensFlareMetaFlags);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.AlignTo4();
}

void LensFlare::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void LensFlare::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void LensFlare::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    // The flare is the only object reference among this class's own fields, so the plain values
    // are left out of remapping.
    transfer.Transfer(m_Flare, "m_Flare", kLensFlareMetaFlags);
}

void LensFlare::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void LensFlare::AddToManager()
{
    m_Handle = FlareManager::Get().AddFlare();
    UpdateFlareEntry();
}

void LensFlare::RemoveFromManager()
{
    if (m_Handle != -1)
        if (FlareManager* flares = FlareManager::Existing())
            flares->RemoveFlare(m_Handle);
    // Cleared even when the manager is already gone, so that no later refresh uses a stale handle.
    m_Handle = -1;
}

void LensFlare::UpdateFlareEntry()
{
    FlareManager* flares = FlareManager::Existing();
    if (m_Handle == -1 || flares == nullptr)
        return;
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    Vector3f position;
    // One vector serves both kinds of source: a direction for a directional flare, a position
    // otherwise.
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : transform->GetPosition();
    // Layer 8 gives bit 256; without a game object the bit of layer 0 is used.
    const uint32_t layerBit = go != nullptr ? 1u << (go->GetLayer() & 31) : 1u;
    flares->UpdateFlare(m_Handle, m_Flare.Resolve(), position, m_Directional, m_Color, layerBit,
                        m_IgnoreLayers.m_Bits, m_Brightness, m_FadeSpeed);
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateFlareEntry();
}

void DeclareLensFlareClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::LensFlare, ClassIDs::Behaviour, "LensFlare", sizeof(LensFlare),
                           &ProduceObject<LensFlare>, false, ComponentCallbackTraitsOf<LensFlare>());
}

void InitializeLensFlareClass()
{
    RegisterMessageHandler(ClassIDs::LensFlare, kOnTransformChanged, &HandleLensFlareTransformChanged, kPayloadInt);
}

// Lights keep their flares in this same manager, so theirs go with it.
void CleanupLensFlareClass() { DestroyFlareManager(); }
