#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/geometry/particles/ClampVelocityModule.h"
#include "Runtime/geometry/particles/CollisionModule.h"
#include "Runtime/geometry/particles/ColorBySpeedModule.h"
#include "Runtime/geometry/particles/ColorModule.h"
#include "Runtime/geometry/particles/EmissionModule.h"
#include "Runtime/geometry/particles/ExternalForcesModule.h"
#include "Runtime/geometry/particles/ForceModule.h"
#include "Runtime/geometry/particles/InitialModule.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleMainSettings.h"
#include "Runtime/geometry/particles/ParticleRunState.h"
#include "Runtime/geometry/particles/RotationBySpeedModule.h"
#include "Runtime/geometry/particles/RotationModule.h"
#include "Runtime/geometry/particles/ShapeModule.h"
#include "Runtime/geometry/particles/SizeBySpeedModule.h"
#include "Runtime/geometry/particles/SizeModule.h"
#include "Runtime/geometry/particles/SubEmitterEvent.h"
#include "Runtime/geometry/particles/SubModule.h"
#include "Runtime/geometry/particles/UVModule.h"
#include "Runtime/geometry/particles/VelocityModule.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/UserListNode.h"

class JobScheduler;
class ParticleSystem;

// What the particle system needs to know of its renderer: whether it draws
// stretched particles and with which scales. The renderer registers the
// query; without one (or without a renderer) a system counts as not stretched.
// The bounds ask it from the step jobs: it reads the renderer's settings only.
struct ParticleRendererStretch {
    bool stretched = false;
    float velocityScale = 0.0f;
    float lengthScale = 0.0f;
};
using ParticleRendererQuery = bool (*)(const ParticleSystem& system, ParticleRendererStretch& out);

// A modular particle effect on a game object (ClassID 198): the particles as
// a structure of arrays, the main settings, playback state and sixteen
// modules. Playing systems sit in a process-wide update queue and are stepped
// once per frame, one job per system, between BeginUpdateAll and SyncAll.
// While jobs may run, main-thread code touches a system only after SyncAll.
//
// The step covers timing, emission, birth (initial and shape modules), the
// motion modules, integration, the sub-emitters and collisions. A step job
// writes only its own system: sub-emitter births it raises are recorded and
// delivered into the targets after the jobs.
//
// Systems whose particles follow closed formulas (see DetermineProcedural)
// jump over long spans (prewarm, becoming visible again) from a few emission
// records instead of stepping every particle, and may be cleared while
// invisible (culled).
class ParticleSystem : public Component, private CollisionModule::Listener {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    // Steps are at most this long; a frame is cut into equal steps.
    static constexpr float kMaxStepLength = 0.03f;
    // Sub-emitter births one system records per frame; more are dropped.
    static constexpr int kMaxSubEmitterEvents = 1024;

    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    ClassID GetClassID() const override;
    // Seeds the generator; in play mode with playOnAwake an active system plays.
    void OnAwake(int32_t mode) override;
    // Waits for the jobs, stops and clears, and leaves the queue.
    void Deactivate(int32_t mode) override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Playback (main thread) ----

    // Starts emitting (restarting the cycle when a restart is pending) and
    // joins the update queue. Nothing for a missing or inactive game object.
    void Play(bool prewarmAllowed);
    // Empties the particles; a system that stopped emitting stops playing.
    void ClearParticles(bool finish);
    // Steps `t` seconds at once in fixed steps on this thread and pauses.
    // A restart simulates only what the prewarm window needs (Prewarm), in
    // the procedural mode when the system allows it.
    void Simulate(bool restart, float t);
    // How much of a requested span `t` a restart must really simulate; sets
    // the cycle time and the emission accumulator for it. False when nothing
    // would be alive or when the fixed step no longer advances the window
    // (an error is logged; the cycle time is left as it was). The window
    // covers the longest start lifetime, kept to InitialModule's limit.
    bool Prewarm(float& simulateTime, float t);
    // Sets canBeProcedural from the settings (after every read transfer).
    void DetermineProcedural();
    // canBeProcedural, not invalidated, and the renderer not stretched.
    bool IsProcedural() const;
    // Visibility of the renderer: an invisible procedural system is cleared
    // (culled) and rebuilt by Simulate when it shows again.
    void RendererBecameInvisible();
    void RendererBecameVisible();
    bool IsCulled() const { return m_State.culled; }
    // Render-time colours and sizes of particles [first, end): copies of the
    // start values through the colour and size modules, then (when asked for)
    // the texture-sheet indices: the sheet module's, or 0 while it is off.
    // Main thread.
    void EvaluateRenderValues(ColorRGBA32* colors, float* sizes, size_t first, size_t end,
                              float* sheetIndices = nullptr);
    // The sheet's columns and rows as the renderer maps sheet indices to
    // tiles; (1, 1) while the sheet module is off.
    void GetSheetTiles(int& outTilesX, int& outTilesY) const;
    static void SetRendererQuery(ParticleRendererQuery query);
    // Playing, or mid-cycle, or holding particles.
    bool IsAlive() const;
    void SetEmissionEnabled(bool on)
    {
        m_Emission.enabled = on;
        m_State.proceduralInvalid = true;
    }
    // The start lifetime's scalar (not an evaluation).
    float GetStartLifetime() const { return m_Initial.startLifetime.scalar; }

    // One frame of `frameDt` seconds: cut into steps (fixed steps of the time
    // manager when `fixed`), emitting, birthing and integrating. Runs on a job
    // worker during the frame; touches only this system.
    void Step(float frameDt, bool fixed, bool procedural = false);

    // ---- Frame (main thread) ----

    // Prepares every queued system and starts one step job per system.
    static void BeginUpdateAll();
    // Waits for the jobs and finishes the systems; called before any
    // main-thread access during the frame.
    static void SyncAll();
    // SyncAll, then systems that stopped emitting and hold no particles
    // stop playing and leave the queue.
    static void EndUpdateAll();
    // The scheduler the jobs run on: null means the process-wide one. With
    // no scheduler at all the jobs run inline.
    static void SetJobScheduler(JobScheduler* scheduler);
    static int QueuedSystemCount();
    int GetQueueIndex() const { return m_QueueIndex; }
    // This frame's world-collision raycast budget (0: the system does not
    // cast this frame); systems with a budget run in the group the frame
    // start awaits.
    int GetCollisionBudget() const { return m_State.collisionBudgetAssigned; }
    // The frame time handed to this system's step job.
    float GetJobTimeStep() const { return m_JobTimeStep; }

    // ---- Data ----

    const ParticleArrays& GetParticles() const { return m_Particles; }
    // Particles delivered by a parent's synchronous Simulate, appended to the
    // live ones when this system is next prepared or finished.
    const ParticleArrays& GetStagingParticles() const { return m_Staging; }
    ParticleArrays& GetParticles() { return m_Particles; }
    // Both particle sets carry an axis of rotation from now on (mesh drawing).
    void EnableAxisOfRotation()
    {
        m_Particles.EnableAxisOfRotation();
        m_Staging.EnableAxisOfRotation();
    }
    ParticleMainSettings& GetMainSettings() { return m_Main; }
    const ParticleMainSettings& GetMainSettings() const { return m_Main; }
    const ParticleRunState& GetRunState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_Initial; }
    EmissionModule& GetEmissionModule() { return m_Emission; }
    ShapeModule& GetShapeModule() { return m_Shape; }
    SubModule& GetSubModule() { return *m_Sub; }
    CollisionModule& GetCollisionModule() { return *m_Collision; }
    SizeModule& GetSizeModule() { return *m_Size; }
    UVModule& GetUVModule() { return *m_UV; }
    RotationModule& GetRotationModule() { return *m_Rotation; }
    ColorModule& GetColorModule() { return *m_Color; }
    VelocityModule& GetVelocityModule() { return *m_Velocity; }
    ForceModule& GetForceModule() { return *m_Force; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForces; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocity; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeed; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeed; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeed; }
    // Mesh notices forwarded to the shape module.
    void OnMeshModified() { m_Shape.RebuildMeshCache(); }
    void OnMeshDeleted() { m_Shape.ForgetMesh(); }

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    bool IsActiveInScene();
    void JoinQueue();
    void LeaveQueue();
    // Main-thread refresh of the emitter's matrices, velocity and gravity,
    // the sub-emitter records and the reserved room for particles and events.
    void PrepareFrame(float dt);
    // Main-thread finish after the step: recorded births delivered, staging
    // particles merged.
    void FinishFrame();
    void Emit(int count, int spreadCount, float t, float h, int remainingSteps);
    // Births [first, Count()) of `p` from the birth matrix and pre-simulates
    // each for its share of the step; `v` is the emitter velocity.
    void StartParticles(ParticleArrays& p, const ParticleEmissionState& e, const Matrix4x4f& birthMatrix, size_t first,
                        int spreadCount, const Vector3f& v, float h, float t, int remainingSteps);
    void UpdateParticles(ParticleArrays& p, size_t first, float h);
    // The module updates of one step over [first, end), before integration.
    void RunStepModules(ParticleArrays& p, size_t first, size_t end, float dt);
    // Rotation arrays present when a rotation module needs them.
    void EnsureOptionalArrays();
    void RecordEmission(int spreadCount, int count, float t, float h);
    void RebuildProcedural();
    // The longest start lifetime of the sub-emitter chains below this
    // system, each system visited once.
    float LongestSubEmitterChain(float lifetime) const;

    // CollisionModule::Listener
    void OnParticleCollided(ParticleArrays& p, size_t i) override;
    bool WantsCollisionCalls() const override;
    void OnParticleKilled(ParticleArrays& p, size_t i) override;
    void IntegrateParticles(ParticleArrays& p, size_t first, float h);
    // Raises the death sub-emitters of particle i, then removes it.
    void KillParticle(ParticleArrays& p, size_t i);

    // ---- Sub-emitters ----

    // Copies the resolved targets' settings into records and marks the
    // targets as fed; the number of targets.
    int PrepareSubEmitters();
    // The birth sub-emitters of particles [first, end) over a step of dt.
    void FireBirthSubEmitters(ParticleArrays& p, size_t first, size_t end, float dt);
    // The emission of target `slot` of `kind` for particle i over [t0, t0 + dt]
    // of a cycle, from state `e`: delivered at once into the target's staging
    // particles, or recorded when this system defers events.
    void RaiseSubEmitterEvent(const ParticleArrays& p, int kind, int slot, size_t i, ParticleEmissionState& e, float t0,
                              float dt, float cycle);
    // World position and velocity of particle i.
    void GetEventOrigin(const ParticleArrays& p, size_t i, Vector3f& origin, Vector3f& velocity) const;
    // Births particles of this (target) system from an event, caught up by
    // the event's age in whole fixed steps.
    void EmitFromEvent(const SubEmitterEvent& event, bool toStaging);
    void ReplaySubEmitterEvents();
    void MergeStaging();

    // ---- Collisions ----

    // Shares the quality level's raycast budget among the world-collision
    // systems taking part this frame and advances their skip countdowns.
    static void AssignCollisionBudgets();
    // One "OnParticleCollision" each way per body hit in the last frame.
    void SendCollisionMessages();
    void UpdateBounds();
    // The loop of equal steps of length h over the accumulated time.
    void StepLoop(float h, bool procedural);
    float ChainFrom(float base, std::vector<const ParticleSystem*>& visited) const;

    ParticleArrays m_Particles;
    ParticleArrays m_Staging;
    ParticleMainSettings m_Main;
    ParticleRunState m_State;
    InitialModule m_Initial;
    ShapeModule m_Shape;
    EmissionModule m_Emission;
    std::unique_ptr<SizeModule> m_Size;
    std::unique_ptr<RotationModule> m_Rotation;
    std::unique_ptr<ColorModule> m_Color;
    std::unique_ptr<UVModule> m_UV;
    std::unique_ptr<VelocityModule> m_Velocity;
    std::unique_ptr<ForceModule> m_Force;
    std::unique_ptr<ExternalForcesModule> m_ExternalForces;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocity;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeed;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeed;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeed;
    std::unique_ptr<CollisionModule> m_Collision;
    std::unique_ptr<SubModule> m_Sub;
    SubEmitterRecord m_SubRecords[3][SubModule::kSlotsPerKind];
    int m_SubRecordCount[3] = {};
    LabeledArray<SubEmitterEvent> m_Events;
    float m_JobTimeStep = 1.0f;
    int m_QueueIndex = -1;
    UserListNode m_MeshUser{this};
};

// Register callback: ("ParticleSystem", 198, base Component).
void DeclareParticleSystemClass();
// Initialise callback: the mesh notices ("OnDidModifyMesh",
// "OnDidModifyMeshDelete") reach the shape module.
void InitializeParticleSystemClass();
