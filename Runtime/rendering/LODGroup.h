#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/TransferTraits.h"
#include "Runtime/scene/Component.h"

class Renderer;

// Level renderers are saved as "PPtr<Renderer>".
template <>
inline const char* transfer_traits::ReferenceTargetName<Renderer>()
{
    return "Renderer";
}

// One renderer a level of detail draws.
struct LODRenderer {
    PPtr<Renderer> renderer;

    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
};

// One level of detail: used while the object's screen-relative height is
// above screenRelativeHeight (levels run from the most detailed down).
struct LOD {
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString() { return "LOD"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
};

// Up to eight levels of detail of one object (ClassID 205, base Component).
// While registered, an enabled group owns a record of the LODGroupManager
// (manager index ≥ 1); a disabled one registers its renderers under index 0,
// whose mask is always 0, so culling drops them. Every renderer a level lists
// gets the group's index and a mask bit per level in its scene node; a
// renderer already held by another group is reported and stays there.
// Serialized after the Component fields: "m_LocalReferencePoint",
// "m_Size", "m_ScreenRelativeTransitionHeight", "m_LODs", "m_Enabled".
// Main thread.
class LODGroup : public Component {
public:
    static constexpr const char* kTypeName = "LODGroup";

    LODGroup(MemoryLabel label, ObjectCreationMode mode);
    ~LODGroup() override;

    ClassID GetClassID() const override;
    // Registers when the game object is active in the hierarchy, else
    // unregisters; the registration is then made once more from scratch.
    void OnAwake(int32_t mode) override;
    // Cuts the levels to eight.
    void CheckConsistency() override;
    // Reference point (0, 0, 0), size 1, no transition, no levels.
    void Reset() override;
    // Three levels at heights 0.6, 0.3 and 0.1, without renderers (the
    // second reset).
    void ResetWithDefaultLODs();
    void ScriptReset() override { ResetWithDefaultLODs(); }
    void Deactivate(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    void Register();
    void Unregister();
    bool IsRegistered() const { return m_ManagerIndex != -1; }
    // The transform moved (scaled when bit 3 of the flags is set).
    void OnTransformChanged(int flags);

    // The group's index for the renderer and the levels that list it.
    void QueryRenderer(const Renderer& renderer, int& managerIndex, int& mask) const;
    // Forgets a renderer being destroyed.
    void RemoveRenderer(Renderer& renderer);
    // Stores the index and writes it into every registered renderer's node.
    void SetManagerIndex(int index);
    int GetManagerIndex() const { return m_ManagerIndex; }

    // The world reference point and world size of the group's transform.
    Vector3f GetWorldReferencePoint() const;
    float GetWorldSize() const;

    int GetLODCount() const { return static_cast<int>(m_LODs.size()); }
    const LOD& GetLOD(int index) const { return m_LODs[static_cast<size_t>(index)]; }
    void SetLODs(std::vector<LOD> lods) { m_LODs = std::move(lods); }
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetLocalReferencePoint(const Vector3f& point) { m_LocalReferencePoint = point; }
    float GetSize() const { return m_Size; }
    void SetSize(float size) { m_Size = size; }
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetScreenRelativeTransitionHeight(float height) { m_ScreenRelativeTransitionHeight = height; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    size_t GetRegisteredRendererCount() const { return m_RegisteredRenderers.size(); }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void RegisterRenderers();
    void ClearRenderers();

    Vector3f m_LocalReferencePoint{0.0f, 0.0f, 0.0f};
    float m_Size = 1.0f;
    std::vector<LOD> m_LODs;
    int m_ManagerIndex = -1;
    bool m_Enabled = true;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    LabeledArray<Renderer*> m_RegisteredRenderers;
};

// Register callback: ("LODGroup", 205, base Component).
void DeclareLODGroupClass();
// Initialise callback: the manager and the transform message.
void InitializeLODGroupClass();
void CleanupLODGroupClass();
