#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/navigation/mesh/Crowd.h"
#include "Runtime/scene/Behaviour.h"

class Transform;

// Lets a game object walk the navigation mesh (ClassID 195, base Behaviour).
// While enabled and active it owns one crowd agent standing at its foot
// point (the local point (0, -base offset, 0)); each frame the crowd plans,
// steers and moves the agent and the component writes the position and
// heading back to the transform, brakes on arrival and replans a broken
// path. A script move of the transform teleports the crowd agent.
//
// Serialized after the Behaviour fields: "m_Radius", "m_Speed",
// "m_Acceleration", "avoidancePriority", "m_AngularSpeed",
// "m_StoppingDistance", "m_AutoTraverseOffMeshLink", "m_AutoBraking",
// "m_AutoRepath" (aligned to 4 after it), "m_Height", "m_BaseOffset",
// "m_WalkableMask", "m_ObstacleAvoidanceType". Main thread only.
class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // The Behaviour awake, then UpdateActiveAgentParameters.
    void OnAwake(int32_t mode) override;
    // The stored limits; a value that is not a number takes the limit's floor.
    void CheckConsistency() override;
    void Reset() override;
    // Radius, height and base offset from the renderer's local bounds.
    void ScriptReset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    // Registers with the manager and joins the crowd.
    void AddToManager() override;
    // Leaves the crowd and the manager.
    void RemoveFromManager() override;

    // ---- Scripting ----

    // Plans a path to the point (refused with an error when it is not finite
    // or the agent is not on the crowd); false when no polygon lies near it.
    bool SetDestination(const Vector3f& point);
    // +inf with an error off the crowd.
    float GetRemainingDistance() const;
    void SetUpdatePosition(bool on);
    void SetUpdateRotation(bool on) { m_UpdateRotation = on; }
    void SetBaseOffset(float offset);
    // Check consistency, then the parameters reach the crowd agent.
    void UpdateActiveAgentParameters();

    // ---- The manager's steps ----

    void PlaceOnNavMesh();
    void LeaveCrowd();
    void RePlace();
    void PostUpdate();
    void WritePose(float deltaTime);
    uint32_t GetCurrentOffMeshConnection() const;
    void SetCurrentOffMeshConnection(uint32_t ref);
    // "OnTransformChanged": 1 teleports, 2 retakes the heading, 8 updates the parameters.
    void OnTransformChanged(uint32_t mask);

    // ---- State ----

    Navigation::CrowdAgentParams MakeCrowdParams() const;
    int GetCrowdAgentIndex() const { return m_CrowdAgent; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }
    bool IsOnCrowd() const { return m_CrowdAgent != -1; }
    bool HasArrived() const { return m_Arrived; }
    bool HasDestination() const { return m_HasDestination; }
    int64_t GetTargetPolygon() const { return m_TargetPolygon; }
    Vector3f GetDestination() const { return m_Destination; }
    Vector3f GetMoveTarget() const { return m_MoveTarget; }
    float GetHeading() const { return m_Heading; }
    // The world point the crowd agent stands on.
    Vector3f GetFootPoint() const;

    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    int32_t m_AvoidancePriority = 50;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    uint32_t m_WalkableMask = 0xffffffffu;
    int32_t m_ObstacleAvoidanceType = 4;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    Transform* GetTransformPtr() const;
    Navigation::Crowd* GetCrowd() const;
    void Turn(float deltaTime, const Transform& transform);
    void PushLayerCosts() const;

    int m_CrowdAgent = -1;
    int m_ManagerIndex = -1;
    int64_t m_TargetPolygon = -1;
    Vector3f m_Destination;
    Vector3f m_MoveTarget;
    float m_Heading;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;
    bool m_Arrived = false;
    bool m_HasDestination = false;
};

// Register callback: ("NavMeshAgent", 195, base Behaviour).
void DeclareNavMeshAgentClass();
// Initialise callback: the "OnTransformChanged" handler.
void InitializeNavMeshAgentClass();
void CleanupNavMeshAgentClass();
