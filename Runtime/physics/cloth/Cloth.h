#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/BehaviourListNode.h"

class Mesh;
class NxCloth;
class NxClothMesh;
class NxScene;
struct NxClothDesc;

// The common base of the cloth components (ClassID 183, abstract): the
// simulation parameters every cloth shares, one kit cloth with its cooked
// cloth mesh, and the buffers the kit writes the simulated cloth into, from
// which the cloth renderer draws. Runs in the fixed-update list under
// execution order -1.
//
// Serialized after the Behaviour fields: "m_BendingStiffness",
// "m_StretchingStiffness", "m_Damping", "m_Thickness" (float), "m_UseGravity",
// "m_SelfCollision" (bool), aligned to 4, "m_ExternalAcceleration",
// "m_RandomAcceleration" (Vector3f). The mesh is serialized by subclasses.
class Cloth : public Behaviour {
public:
    static constexpr int32_t kExecutionOrder = -1;
    static constexpr float kWakeCounter = 0.4f;

    Cloth(MemoryLabel label, ObjectCreationMode mode);
    // Releases the kit cloth, leaves the fixed-update list.
    ~Cloth() override;

    // The defaults: bending 0, stretching 1, damping 0, thickness 0.2,
    // gravity on, no self collision, no accelerations.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Re-applies the parameters to a live cloth (a NaN acceleration marks the
    // parameters changed); then created when active, released when not; put
    // to sleep when disabled or suspended.
    void OnAwake(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    // Random plus external acceleration to the kit; wakes the cloth when a
    // parameter changed and the component did not put it to sleep.
    void FixedUpdate() override;
    // A change of the flag counts as one suspend reason less or more.
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Cloth operations ----

    // Takes over what the kit reported: vertices made by tearing get the
    // rendering attributes of their parents; separate render data follows the
    // simulated vertices.
    virtual void UpdateRenderData();
    virtual void Sleep();
    virtual void Wake();
    virtual void Create() = 0;
    // Releases the kit cloth and its cloth mesh; the counts become 0.
    virtual void Release();

    // The cloth renderer's pause: true adds a reason to sleep, false removes one.
    void AddSuspendReason(bool suspend);

    // ---- Parameters (out-of-range values are logged and replaced) ----

    void SetBendingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetStretchingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetDamping(float value);
    float GetDamping() const { return m_Damping; }
    void SetThickness(float value);
    float GetThickness() const { return m_Thickness; }
    void SetUseGravity(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetSelfCollision(bool value);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetExternalAcceleration(const Vector3f& value);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

    // ---- State the renderer and tests read ----

    NxCloth* GetClothHandle() const { return m_Cloth; }
    bool IsSleptByComponent() const { return m_SleptByComponent; }
    int GetSuspendCount() const { return m_SuspendCount; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetIndexCount() const { return m_IndexCount; }
    uint32_t GetReportedVertexCount() const { return m_ReportedVertexCount; }
    void ClearReportedVertexCount() { m_ReportedVertexCount = 0; }
    uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }
    const Vector3f* GetPositionsForRendering() const { return m_RenderMap.empty() ? m_Positions.data() : m_RenderPositions.data(); }
    const Vector3f* GetNormalsForRendering() const { return m_RenderMap.empty() ? m_Normals.data() : m_RenderNormals.data(); }
    const uint16_t* GetIndicesForRendering() const { return m_RenderMap.empty() ? m_Indices.data() : m_RenderIndices.data(); }
    const std::vector<Vector3f>& GetPositions() const { return m_Positions; }
    const std::vector<Vector3f>& GetNormals() const { return m_Normals; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    const std::vector<uint16_t>& GetParentIndices() const { return m_ParentIndices; }
    const std::vector<uint16_t>& GetRenderMap() const { return m_RenderMap; }
    const std::vector<Vector2f>& GetUV0() const { return m_UV0; }
    const std::vector<Vector2f>& GetUV1() const { return m_UV1; }
    const std::vector<ColorRGBA32>& GetColors() const { return m_Colors; }
    const std::vector<Vector4f>& GetTangents() const { return m_Tangents; }
    // Gives every drawn vertex a colour: missing ones are opaque white.
    void ExtendColors(uint32_t count);

protected:
    // Fills the buffers from m_Mesh: welded simulation vertices, capacity for
    // growth x as many (room for tearing), render data when the mesh's
    // duplicated vertices differ in what they draw. False when the mesh gives
    // no cloth data.
    bool SetupMeshData(bool transformToWorld, bool skinned, int growth);
    // The receive buffers, group, parameters, flags and a cooked cloth mesh
    // (left null when cooking fails).
    void FillClothDescriptor(NxClothDesc& desc, bool tearable);
    // Null after "Failed cooking cloth".
    NxClothMesh* CookClothMesh(bool tearable);
    // Sets or clears one kit cloth flag.
    void SetClothFlag(uint32_t flag, bool value);
    void MarkParametersChanged() { m_ParametersChanged = true; }
    // Accepted ranges of the setters: an out-of-range value is logged (no
    // context object) and replaced by the bound, or by 0 for "above 0".
    static float AtLeastZero(float value);
    static float ZeroToOne(float value);
    static float AboveZero(float value);

    NxCloth* m_Cloth = nullptr;
    NxScene* m_Scene = nullptr;
    PPtr<Mesh> m_Mesh;
    float m_BendingStiffness = 0.0f;
    float m_StretchingStiffness = 1.0f;
    float m_Damping = 0.0f;
    float m_Thickness = 0.2f;
    bool m_UseGravity = true;
    bool m_SelfCollision = false;
    Vector3f m_ExternalAcceleration{0.0f, 0.0f, 0.0f};
    Vector3f m_RandomAcceleration{0.0f, 0.0f, 0.0f};
    int m_SuspendCount = 0;
    bool m_SleptByComponent = false;
    bool m_ParametersChanged = false;
    // Counts; the reported ones are written by the kit after each step.
    uint32_t m_VertexCount = 0, m_ReportedVertexCount = 0, m_RenderVertexCount = 0;
    uint32_t m_IndexCount = 0, m_ReportedIndexCount = 0, m_RenderIndexCount = 0;
    uint32_t m_ReportedParentIndexCount = 0;
    std::vector<Vector3f> m_Positions, m_RenderPositions, m_Normals, m_RenderNormals;
    std::vector<uint16_t> m_Indices, m_RenderIndices, m_ParentIndices, m_RenderMap;
    std::vector<Vector4f> m_Tangents;
    std::vector<Vector2f> m_UV0, m_UV1;
    std::vector<ColorRGBA32> m_Colors;
    BehaviourListNode m_FixedNode{this};

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void CopyRenderAttributes(uint32_t from, uint32_t to);
    // The render vertex drawing simulated vertex `vertex` (the first one).
    uint16_t RenderVertexOf(uint32_t vertex, uint32_t oldVertexCount, uint32_t oldMapSize);
};

// The random generator all cloths draw their random accelerations from: a
// 128-bit xorshift, seeded anew after every level load.
void ReseedClothRandom();
uint32_t NextClothRandom();

// Register callback: ("Cloth", 183, base Behaviour, abstract).
void DeclareClothClass();
// Adds the reseeding to the level-loaded hooks; clean-up removes it.
void InitializeClothClass();
void CleanupClothClass();
