#pragma once

#include <cstdint>
#include <memory>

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

class JobScheduler;

// A modular particle effect on a game object (ClassID 198): the particles as
// a structure of arrays, the main settings, playback state and sixteen
// modules. Playing systems sit in a process-wide update queue and are stepped
// once per frame, one job per system, between BeginUpdateAll and SyncAll.
// While jobs may run, main-thread code touches a system only after SyncAll.
//
// The step covers timing, emission, birth, gravity, integration and the
// sub-emitters (births raised by parent particles in other systems); the
// motion and collision modules are stored and round-tripped but not yet
// simulated. A step job writes only its own system: sub-emitter births it
// raises are recorded and delivered into the targets after the jobs.
class ParticleSystem : public Component {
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
    void Simulate(bool restart, float t);
    // Playing, or mid-cycle, or holding particles.
    bool IsAlive() const;
    void SetEmissionEnabled(bool on) { m_Emission.enabled = on; }
    // The start lifetime's scalar (not an evaluation).
    float GetStartLifetime() const { return m_Initial.startLifetime.scalar; }

    // One frame of `frameDt` seconds: cut into steps (fixed steps of the time
    // manager when `fixed`), emitting, birthing and integrating. Runs on a job
    // worker during the frame; touches only this system.
    void Step(float frameDt, bool fixed);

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
    int GetCollisionBudget() const { return m_State.collisionBudget; }
    // The frame time handed to this system's step job.
    float GetJobTimeStep() const { return m_JobTimeStep; }

    // ---- Data ----

    const ParticleArrays& GetParticles() const { return m_Particles; }
    // Particles delivered by a parent's synchronous Simulate, appended to the
    // live ones when this system is next prepared or finished.
    const ParticleArrays& GetStagingParticles() const { return m_Staging; }
    ParticleArrays& GetParticles() { return m_Particles; }
    ParticleMainSettings& GetMainSettings() { return m_Main; }
    const ParticleRunState& GetRunState() const { return m_State; }
    InitialModule& GetInitialModule() { return m_Initial; }
    EmissionModule& GetEmissionModule() { return m_Emission; }
    ShapeModule& GetShapeModule() { return m_Shape; }
    SubModule& GetSubModule() { return *m_Sub; }
    CollisionModule& GetCollisionModule() { return *m_Collision; }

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
    void StepLoop(float h);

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
};

// Register callback: ("ParticleSystem", 198, base Component).
void DeclareParticleSystemClass();
