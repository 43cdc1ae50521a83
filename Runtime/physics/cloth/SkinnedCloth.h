#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/physics/cloth/Cloth.h"

class SkinnedMeshRenderer;

// How far one cloth vertex may leave its skinned position (16 bytes).
struct ClothConstrainCoefficients {
    float maxDistance = 0.05f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0.0f;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
};

// Turns the mesh of the skinned mesh renderer on its game object into cloth
// (ClassID 163): each frame the skinned vertices become the targets of a kit
// cloth in a cloth scene, every cloth vertex kept within its maximum distance
// of its target, and after the cloth pass the simulated vertices go back into
// the renderer's skinning output. Runs in the late-update list (order -1);
// WriteResults runs on the job thread of its cloth scene.
//
// Serialized after the Cloth fields: "m_WorldVelocityScale",
// "m_WorldAccelerationScale" (float), "m_Coefficients" (vector of
// ClothConstrainCoefficients).
class SkinnedCloth : public Cloth {
public:
    SkinnedCloth(MemoryLabel label, ObjectCreationMode mode);
    // Releases the kit cloth and leaves the late-update list. The renderer
    // was left when the component was deactivated (it may be gone by now).
    ~SkinnedCloth() override;

    ClassID GetClassID() const override;
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Acceleration from the random and external ones and the character's
    // motion; the maximum distances fade in.
    void LateUpdate() override;
    // Enabling restarts the fade-in and the motion tracking.
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Builds the kit cloth from the renderer's mesh in a cloth scene.
    void Create() override;
    // The base's, then the renderer lets go of this cloth.
    void Release() override;

    // The renderer's skinned vertices (stride bytes apart) become the targets;
    // a changed mesh builds the cloth anew first.
    void SetInput(const Vector3f* positions, const Vector3f* normals, const float* tangents, int32_t stride);
    // The simulated vertices into the renderer's buffers of the last input,
    // back in the renderer's frame.
    void WriteResults();

    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    std::vector<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    float GetFade() const { return m_Fade; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    SkinnedMeshRenderer* Renderer() const;
    Vector3f RootPosition() const;
    void ApplyCoefficients();
    void RestartTracking();
    // The renderer keeps one cloth pointer: this cloth's, between the two.
    void RegisterWith(SkinnedMeshRenderer* renderer);
    void Unregister();

    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1.0f;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    float m_Fade = 0.0f;
    float m_FadeTarget = 1.0f;
    float m_FadeTime = 0.1f;
    bool m_FirstInput = true;
    Vector3f m_LastRootPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_LastRootVelocity{0.0f, 0.0f, 0.0f};
    Matrix4x4f m_InverseRoot;
    uint8_t* m_OutPositions = nullptr;
    uint8_t* m_OutNormals = nullptr;
    uint8_t* m_OutTangents = nullptr;
    int32_t m_OutStride = 0;
    SkinnedMeshRenderer* m_Registered = nullptr;
    Mesh* m_CreatedMesh = nullptr;
    uint32_t m_CreatedVertexCount = 0;
    std::vector<Vector3f> m_Targets, m_TargetNormals;
    BehaviourListNode m_LateNode{this};
};

// Register callback: ("SkinnedCloth", 163, base Cloth).
void DeclareSkinnedClothClass();
