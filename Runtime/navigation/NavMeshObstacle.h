#pragma once

#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/scene/Behaviour.h"

class CrowdObstacleSink;
class Transform;

// A moving object agents keep away from (ClassID 208, base Behaviour). While
// in its managers it is registered with the navigation manager (the
// NavMeshObstacleHost); as an avoidance obstacle it is a cylinder of the
// crowd at the transform's world position with the scaled radius
// ("m_Radius" x the larger of |scale.x| and |scale.z|) and height ("m_Height"
// x |scale.y|); with "m_Carve" set it is instead cut out of the navigation
// mesh by the carving registry, which recarves the tiles under it when it has
// moved, turned or scaled past "m_MoveThreshold" (the change test below).
// An obstacle whose position, rotation or scale is not finite neither carves
// nor is avoided until they are finite again (one error each time they stop
// being). Serialized after the Behaviour fields: "m_Radius", "m_Height",
// "m_MoveThreshold", "m_Carve". Main thread only.
class NavMeshObstacle : public Behaviour {
public:
    // Change flags.
    static constexpr uint8_t kMoved = 1;
    static constexpr uint8_t kRotated = 2;
    static constexpr uint8_t kScaled = 4;
    static constexpr uint8_t kDirty = 8;
    // Radius and height floor.
    static constexpr float kMinSize = 1e-5f;
    // The physics step delivers "OnDidVelocityChange" to game objects with this bit.
    static constexpr uint32_t kMessageMask = 32;

    NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    // The Behaviour awakening; then, while registered with the manager, the
    // carving state is brought up to date and the crowd obstacle placed.
    void OnAwake(int32_t mode) override;
    // The limits: radius and height not above 1e-5 become 1e-5, a threshold not above 0 becomes 0.
    void CheckConsistency() override;
    // Radius 0.5, height 2, threshold 0, no carving.
    void Reset() override;
    // From the renderer's local bounds (centre c, extents e): radius max(c.x + e.x,
    // c.z + e.z), height 2 (c.y + e.y); without bounds 0.5 and 2.
    void ScriptReset() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    uint32_t GetMessageMask() override { return kMessageMask; }
    // Registers with the manager, joins the crowd, then takes up the carving state.
    void AddToManager() override;
    // Leaves the crowd, the manager and the carving registry (whose tiles
    // under the last carved box are restored at its next update).
    void RemoveFromManager() override;

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    float GetMoveThreshold() const { return m_MoveThreshold; }
    bool GetCarving() const { return m_Carve; }
    // Floored at 1e-5; the crowd obstacle takes the new scaled size.
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetMoveThreshold(float threshold);
    // Stores the flag and, while in the managers, takes up the carving state.
    void SetCarving(bool carve);

    // Joins the carving registry when carving and not registered, or leaves it
    // (and joins the crowd) when not carving and registered; marks the
    // obstacle dirty. Only while a carving registry exists.
    void UpdateCarvingState();
    // Adds a crowd obstacle at the world position with the scaled size, when a crowd exists.
    void JoinCrowd();
    void LeaveCrowd();
    // A mesh was loaded: joins the crowd when without a crowd obstacle, marks dirty.
    void OnNavMeshLoaded();

    // Transform change mask bits 1 position, 2 rotation, 8 scale.
    void OnTransformChanged(int32_t mask);
    void OnDidVelocityChange(const Vector3f& velocity);

    float GetScaledRadius() const;
    float GetScaledHeight() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCrowdObstacle() const { return m_CrowdObstacle; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    int GetRegistryIndex() const { return m_RegistryIndex; }
    void SetRegistryIndex(int index) { m_RegistryIndex = index; }
    uint8_t GetChangeFlags() const { return m_ChangeFlags; }

    // The carving registry's change test against the snapshot of the last
    // carve: dirty, or moved, turned or scaled by more than the threshold.
    // Flags stay until the next snapshot, so small changes add up.
    bool HasCarveChange() const;
    // The half-extents of the carve box in local space: the extents of the
    // renderer's local bounds, else ("m_Radius", "m_Height", "m_Radius").
    Vector3f GetCarveHalfExtents() const;
    // Takes the snapshot for a carve with these half-extents and clears the flags.
    void TakeCarveSnapshot(const Vector3f& halfExtents);
    // Whether the transform's position, rotation and lossy scale are finite;
    // reports the first time they are not (and again after they were).
    bool CheckFiniteTransform();

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    CrowdObstacleSink* Crowd() const;
    Transform* GetTransformPtr() const;
    void UpdateCrowdShape();

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_MoveThreshold = 0.0f;
    bool m_Carve = false;

    int m_ManagerIndex = -1;
    int m_CrowdObstacle = -1;
    Vector3f m_Velocity{0, 0, 0};
    uint8_t m_ChangeFlags = kDirty;
    int m_RegistryIndex = -1;
    Vector3f m_CarvePosition{0, 0, 0};
    Quaternionf m_CarveRotation{0, 0, 0, 1};
    Vector3f m_CarveScale{0, 0, 0};
    float m_CarveSqrExtent = 0.0f;
    bool m_ReportedNotFinite = false;
};

// Register callback: ("NavMeshObstacle", 208, base Behaviour).
void DeclareNavMeshObstacleClass();
// Initialise callback: the "OnTransformChanged" and "OnDidVelocityChange" handlers.
void InitializeNavMeshObstacleClass();
