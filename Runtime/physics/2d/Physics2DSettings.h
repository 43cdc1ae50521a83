#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/physics/2d/PhysicsMaterial2D.h"

// The project's 2D physics settings (ClassID 19, manager slot 16): gravity,
// solver iterations, the eleven solver tuning values, the default 2D material,
// the query flags and the 32 x 32 layer collision matrix. Its class callbacks
// start and stop the 2D physics module.
//
// The 2D world is the packaged Box2D, which keeps most tuning values as
// constants of the library. Two of them are per object and are applied: the
// skin radius ("m_MinPenetrationForPenalty") is each polygon and edge shape's
// radius, the velocity threshold ("m_VelocityThreshold") each fixture's
// restitution threshold. The other nine are kept, clamped and written back
// unchanged; ApplySolverSettings warns once for each that differs from its
// default, since the library cannot follow it.
//
// Serialized after the GlobalGameManager fields: "m_Gravity" (Vector2f, meta
// flag 0x200000), "m_DefaultMaterial" (PPtr<PhysicsMaterial2D>),
// "m_VelocityIterations", "m_PositionIterations" (ints), the eleven floats
// (from "m_VelocityThreshold" to "m_AngularSleepTolerance"), the bools
// "m_RaycastsHitTriggers", "m_RaycastsStartInColliders",
// "m_ChangeStopsCallbacks", alignment, "m_LayerCollisionMatrix" (a vector of
// 32 words; a shorter one from data is filled up with 0xFFFFFFFF). Older data
// names the last bool "m_DeleteStopsCallbacks". Main thread only.
class Physics2DSettings : public GlobalGameManager {
public:
    static constexpr int kLayerCount = 32;

    // The eleven tuning floats, in serialized order.
    enum SolverValue {
        kVelocityThreshold,
        kMaxLinearCorrection,
        kMaxAngularCorrection,
        kMaxTranslationSpeed,
        kMaxRotationSpeed,
        kMinPenetrationForPenalty,
        kBaumgarteScale,
        kBaumgarteTimeOfImpactScale,
        kTimeToSleep,
        kLinearSleepTolerance,
        kAngularSleepTolerance,
        kSolverValueCount
    };

    // Runs Reset: every default, 32 matrix rows of 0xFFFFFFFF.
    Physics2DSettings(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // ApplyGravity, then ApplySolverSettings (whatever the mode).
    void OnAwake(int32_t mode) override;
    // Iterations below 1 become 1; "m_MinPenetrationForPenalty" into [0.0001, 1];
    // the other tuning floats into [0.0001, 1000000].
    void CheckConsistency() override;
    // Every default; the matrix grows to 32 rows (new rows 0xFFFFFFFF, present
    // rows stay); then ApplySolverSettings.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // The class's initialise callback: the field rename, the scene-unload hook
    // and the module's start. The clean-up callback stops the module.
    static void InitializeClass();
    static void CleanupClass();

    // True when layer `first` does not collide with layer `second` (bit second
    // of row first clear). Layers outside 0..31 are reported as an error and
    // answer false.
    bool GetIgnoreLayerCollision(int first, int second) const;
    // Sets the world's gravity; unless it is (0, 0), wakes every dynamic body
    // whose gravity scale is not 0.
    void ApplyGravity();
    // Re-applies the skin radius to every polygon and edge shape and the
    // velocity threshold to every fixture; warns for each library-fixed value
    // set away from its default.
    void ApplySolverSettings();

    const Vector2f& GetGravity() const { return m_Gravity; }
    PPtr<PhysicsMaterial2D> GetDefaultMaterial() const { return m_DefaultMaterial; }
    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    float GetSolverValue(SolverValue which) const { return m_Solver[which]; }
    float GetVelocityThreshold() const { return m_Solver[kVelocityThreshold]; }
    float GetMinPenetrationForPenalty() const { return m_Solver[kMinPenetrationForPenalty]; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    bool GetRaycastsStartInColliders() const { return m_RaycastsStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // The matrix row of a layer (0 to 31).
    uint32_t GetLayerRow(uint32_t layer) const { return m_LayerCollisionMatrix[layer]; }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    Vector2f m_Gravity{0.0f, -9.81f};
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    float m_Solver[kSolverValueCount] = {};
    bool m_RaycastsHitTriggers = true;
    bool m_RaycastsStartInColliders = true;
    bool m_ChangeStopsCallbacks = false;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

// Register callback: ("Physics2DSettings", 19, base GlobalGameManager).
void DeclarePhysics2DSettingsClass();
// The manager in slot 16, or null before the project settings are loaded.
Physics2DSettings* GetPhysics2DSettings();
// The default of each tuning float.
float DefaultSolverValue(Physics2DSettings::SolverValue which);
