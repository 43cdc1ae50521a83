/*
 * Steps the queued particle systems once per frame, mostly on job workers, and keeps what touches
 * other objects on the calling thread. BeginUpdateAll prepares each queued system and hands its
 * Step to the scheduler; SyncAll awaits the jobs and finishes the systems, which delivers recorded
 * sub-emitter births; EndUpdateAll then sends collision messages and retires systems that have run
 * dry. The queue is shared by the whole process and holds raw pointers, so code that changes a
 * system from outside its step waits with SyncAll first. A restarted Simulate may instead rebuild
 * particles from emission records by age, when the enabled modules allow it.
 */
#include "Runtime/geometry/particles/ParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Matrix33f.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/geometry/particles/ParticleLanes.h"
#include "Runtime/geometry/particles/ParticleRandom.h"
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

// Awake mode of the awake that follows an animated property change.
constexpr int32_t kAwakeAfterPropertyChange = 16;
// Frames shorter than this start no jobs and finish nothing.
constexpr float kMinFrameTime = 0.0001f;
// Steps shorter than this skip the frame.
constexpr float kMinStepLength = 0.00001f;
// The most steps one frame (or one Simulate call) takes.
constexpr int kMaxStepsPerFrame = 10000;
// The most fixed steps a prewarm winds the emission through.
constexpr int kMaxPrewarmWindSteps = 1 << 20;

// The systems stepped each frame; each knows its own index.
struct ParticleJobQueue {
    ParticleJobQueue() { systems.reserve(32); }
    LabeledArray<ParticleSystem*> systems{LabelAllocator<ParticleSystem*>(MemoryLabel::DynamicArray)};
    // Set once BeginUpdateAll has prepared the systems and cleared after SyncAll has finished
    // them; while it is false SyncAll returns at once.
    bool pending = false;
    int groupA = -1;                    // systems with world-collision raycasts: awaited at the frame start
    int groupB = -1;                    // the others: awaited by SyncAll
    JobScheduler* scheduler = nullptr;  // the one the running groups belong to
    JobScheduler* chosen = nullptr;     // null: the process-wide one
};

// Built on first use, so it does not depend on the order in which static objects are constructed.
ParticleJobQueue& Queue()
{
    static ParticleJobQueue queue;
    return queue;
}

// Without a time manager the frame counts as 0 seconds long, which BeginUpdateAll and SyncAll both
// treat as too short to work with.
float FrameDeltaTime()
{
    return HasManagerInSlot(kTimeManagerSlot) ? TimeManagerInstance().GetDeltaTime() : 0.0f;
}

// The grid for Simulate, for the prewarm's winding and for catching up sub-emitter births; 0.02 s,
// or 50 steps a second, when there is no time manager.
float FixedStepLength()
{
    return HasManagerInSlot(kTimeManagerSlot) ? TimeManagerInstance().GetFixedDeltaTime() : 0.02f;
}

// A job receives a single pointer, so the frame time travels inside the system: BeginUpdateAll
// stores it before it enqueues the job.
void* StepJob(void* system)
{
    auto* particles = static_cast<ParticleSystem*>(system);
    particles->Step(particles->GetJobTimeStep(), false);
    return nullptr;
}

// With no quality settings loaded, the budget is the one a default-constructed QualitySetting
// carries.
int ParticleRaycastBudget()
{
    QualitySettings* quality = QualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().particleRaycastBudget : QualitySetting{}.particleRaycastBudget;
}

// Opens a group for `count` jobs; -1 when there is nothing to run or no
// scheduler (the jobs then run inline).
int OpenGroup(JobScheduler* scheduler, int count)
{
    return scheduler != nullptr && count > 0 ? scheduler->OpenGroup(count) : -1;
}

// Resetting the caller's index makes a second wait harmless: BeginUpdateAll already awaits group
// A, and the SyncAll that follows finds -1 there and goes on to group B.
void AwaitGroup(JobScheduler* scheduler, int& group)
{
    if (group >= 0)
        scheduler->AwaitGroup(group);
    group = -1;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.MakeIdentity();
    return m;
}

// Returned by reference so that SetRendererQuery can assign through it. It is null until then, and
// the callers test for that.
ParticleRendererQuery& RendererQuery()
{
    static ParticleRendererQuery query = nullptr;
    return query;
}

double EngineTime()
{
    return HasManagerInSlot(kTimeManagerSlot) ? TimeManagerInstance().GetCurTime() : 0.0;
}

// Both corners must already hold a real point; starting from a zero box would pull the origin into
// the result.
void GrowBox(Vector3f& low, Vector3f& high, const Vector3f& at)
{
    low = Vector3f(std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z));
    high = Vector3f(std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z));
}

const char* const kPrewarmPrecisionError =
    "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.";

// Waits for the jobs before the system reacts, so no worker is stepping it while its mesh data
// changes. A receiver of another type is ignored.
void HandleMeshModified(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* system = dynamic_cast<ParticleSystem*>(receiver)) {
        ParticleSystem::SyncAll();
        system->OnMeshModified();
    }
}

void HandleMeshDeleted(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* system = dynamic_cast<ParticleSystem*>(receiver)) {
        ParticleSystem::SyncAll();
        system->OnMeshDeleted();
    }
}

} // namespace

// Step, transfer and bounds code dereference the module pointers without a null test, so each
// module has to exist from construction on, enabled or not.
ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Size(std::make_unique<SizeModule>()), m_Rotation(std::make_unique<RotationModule>()),
      m_Color(std::make_unique<ColorModule>()), m_UV(std::make_unique<UVModule>()),
      m_Velocity(std::make_unique<VelocityModule>()), m_Force(std::make_unique<ForceModule>()),
      m_ExternalForces(std::make_unique<ExternalForcesModule>()),
      m_ClampVelocity(std::make_unique<ClampVelocityModule>()), m_SizeBySpeed(std::make_unique<SizeBySpeedModule>()),
      m_RotationBySpeed(std::make_unique<RotationBySpeedModule>()),
      m_ColorBySpeed(std::make_unique<ColorBySpeedModule>()), m_Collision(std::make_unique<CollisionModule>()),
      m_Sub(std::make_unique<SubModule>()),
      m_Events(LabelAllocator<SubEmitterEvent>(MemoryLabel::DynamicArray))
{
}

// The queue and a running job hold this object by raw pointer. The jobs are awaited first and the
// slot is given up second; a system outside the queue has nothing to wait for.
ParticleSystem::~ParticleSystem()
{
    if (m_QueueIndex >= 0) {
        SyncAll();
        LeaveQueue();
    }
}

ClassID ParticleSystem::GetClassID() const
{
    return ClassIDs::ParticleSystem;
}

// ---- Stored form ----

template <class TransferT>
void ParticleSystem::TransferFields(TransferT& transfer)
{
    // One body serves reading, writing, reference remapping and the type tree, so the order and
    // the name strings here are the stored layout: changing either changes the stored form. Each
    // consistency check follows its own transfer, so on a read it corrects the values just loaded
    // before later code uses them.
    m_Main.Transfer(transfer);
    m_Main.MakeConsistent();
    transfer.Transfer(m_Initial, "InitialModule");
    m_Initial.CheckConsistency();
    transfer.Transfer(m_Shape, "ShapeModule");
    m_Shape.CheckConsistency();
    transfer.Transfer(m_Emission, "EmissionModule");
    m_Emission.CheckConsistency();
    transfer.Transfer(*m_Size, "SizeModule");
    transfer.Transfer(*m_Rotation, "RotationModule");
    transfer.Transfer(*m_Color, "ColorModule");
    transfer.Transfer(*m_UV, "UVModule");
    m_UV->CheckConsistency();
    transfer.Transfer(*m_Velocity, "VelocityModule");
    transfer.Transfer(*m_Force, "ForceModule");
    transfer.Transfer(*m_ExternalForces, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocity, "ClampVelocityModule");
    m_ClampVelocity->CheckConsistency();
    transfer.Transfer(*m_SizeBySpeed, "SizeBySpeedModule");
    m_SizeBySpeed->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeed, "RotationBySpeedModule");
    m_RotationBySpeed->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeed, "ColorBySpeedModule");
    m_ColorBySpeed->CheckConsistency();
    transfer.Transfer(*m_Collision, "CollisionModule");
    m_Collision->CheckConsistency();
    transfer.Transfer(*m_Sub, "SubModule");
}

void ParticleSystem::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

// The new settings may no longer fit emissions recorded under the old ones. proceduralInvalid
// therefore keeps the system on particle-by-particle stepping until an awake in an active scene or
// a restarted cycle clears it.
void ParticleSystem::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
    DetermineProcedural();
    m_State.proceduralInvalid = true;
}

void ParticleSystem::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    TransferFields(transfer);
}

void ParticleSystem::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Lifecycle ----

bool ParticleSystem::IsActiveInScene()
{
    // A component without a game object counts as inactive.
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void ParticleSystem::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    m_Initial.Awake(m_Main);
    m_Shape.Awake(m_Main, m_MeshUser);
    // Settings may have been changed in code since the last read.
    DetermineProcedural();
    // Mode 0 skips the preparation and the automatic start. PrepareFrame with a time of 0
    // refreshes matrices, gravity and sub-emitter records but leaves the emitter velocity alone,
    // so Play and a possible prewarm start from the current transform.
    if (IsActiveInScene() && mode != 0) {
        m_State.boundsMargin = 0.0f;
        m_State.proceduralInvalid = false;
        PrepareFrame(0.0f);
        // An awake caused by an animated property must not start playback, hence the test for that
        // mode.
        if (IsPlayModeActive() && m_Main.playOnAwake && mode != kAwakeAfterPropertyChange)
            Play(true);
    }
    // Picks up a system that still has particles or was marked as playing; if Play has queued it
    // already, JoinQueue does nothing.
    if (m_Particles.Count() > 0 || m_State.playing)
        JoinQueue();
}

// Order matters: the jobs are awaited before the arrays are emptied, and stopEmitting is set
// before ClearParticles, which ends playback only when it finds that flag. restartPending makes
// the next Play begin a new cycle.
void ParticleSystem::Deactivate(int32_t mode)
{
    SyncAll();
    m_State.restartPending = true;
    m_State.stopEmitting = true;
    ClearParticles(false);
    LeaveQueue();
    Component::Deactivate(mode);
}

// ---- Playback ----

void ParticleSystem::Play(bool prewarmAllowed)
{
    if (!IsActiveInScene())
        return;
    // A sub-emitter target is only marked as playing and queued. stopEmitting is left as it is,
    // because its particles come from the parent's events and not from its own emission.
    if (m_State.isSubEmitterTarget) {
        if (!m_State.playing) {
            m_State.playing = true;
            m_State.restartPending = true;
            JoinQueue();
        }
        return;
    }
    m_State.stopEmitting = false;
    m_State.playing = true;
    // A prewarmed system takes no start delay; it is simulated ahead instead. Simulate itself
    // calls Play(false), and that false is what keeps the two from calling each other without end.
    if (m_State.restartPending) {
        if (!m_Main.prewarm)
            m_State.delayRemaining = m_Main.startDelay;
        else if (prewarmAllowed && m_Main.looping)
            Simulate(true, 0.0f);
        // Simulate finishes with playing cleared, so it is set again here. The clock and the
        // emission state then begin at zero for the new cycle.
        m_State.playing = true;
        m_State.time = 0.0f;
        m_State.loopCount = 0;
        m_State.proceduralInvalid = false;
        m_State.accumulatedTime = 0.0f;
        m_State.emissionState = ParticleEmissionState{};
    }
    // A hidden procedural system holds no particles, just the time at which it was hidden.
    // stopEmitting was cleared above, so ClearParticles leaves playing set, and
    // RendererBecameVisible relies on that to catch up.
    if (m_State.culled && IsProcedural()) {
        ClearParticles(false);
        m_State.cullTime = EngineTime();
        LeaveQueue();
        return;
    }
    JoinQueue();
}

// Drops live particles, staged ones and emission records. Callers that mean to stop the system set
// stopEmitting first, since with that flag the call also ends playback and leaves the queue.
// `finish` refreshes the bounds, which become a zero box for an empty system.
void ParticleSystem::ClearParticles(bool finish)
{
    m_Particles.Resize(0);
    m_Staging.Resize(0);
    m_State.emissionRecords.clear();
    if (m_State.stopEmitting) {
        m_State.playing = false;
        LeaveQueue();
    }
    if (finish)
        UpdateBounds();
}

// Moves the system by t seconds on the calling thread in fixed steps, from the start of a new
// cycle or from where it stands. Afterwards it is paused: playing and restartPending are both
// false, so IsAlive still reports true and the next Play continues instead of restarting.
void ParticleSystem::Simulate(bool restart, float t)
{
    // No job may step this system while it is simulated here (it may be
    // reached from an awake during the frame).
    SyncAll();
    float remaining = t;
    bool procedural = false;
    if (restart) {
        m_Initial.ResetSeed(m_Main);
        m_Shape.ResetSeed(m_Main);
        // With these two flags ClearParticles ends the old playback and Play(false) opens a new
        // cycle.
        m_State.restartPending = true;
        m_State.stopEmitting = true;
        ClearParticles(true);
        Play(false);
        // The start delay is paid out of the requested time. With a delay of 2 and t = 5 the delay
        // goes to -3, so 3 seconds remain to simulate and the delay becomes 0; with t = 0.5 a
        // delay of 1.5 is left and nothing remains.
        if (m_State.delayRemaining > 0.0f) {
            m_State.delayRemaining -= remaining;
            remaining = std::max(-m_State.delayRemaining, 0.0f);
            m_State.delayRemaining = std::max(m_State.delayRemaining, 0.0f);
        }
        float window = 0.0f;
        // Prewarm reduces the span to the window whose particles can still be alive and sets the
        // clock and the carried emission fraction to match. When it fails, the system is left
        // empty, stopped and ready for a fresh Play.
        if (!Prewarm(window, remaining)) {
            m_State.restartPending = true;
            m_State.stopEmitting = true;
            ClearParticles(true);
            return;
        }
        remaining = window;
        procedural = IsProcedural();
    } else {
        // Step advances only a system that is playing. Without a restart `procedural` stays false
        // and the existing particles are stepped on one by one.
        m_State.playing = true;
    }
    // Births are delivered at once here, as no other system is being stepped. This has to precede
    // PrepareFrame, which readies the event list when it finds the flag set.
    m_State.defersEvents = false;
    PrepareFrame(remaining);
    Step(remaining, true, procedural);
    FinishFrame();
    m_State.playing = false;
    m_State.restartPending = false;
    LeaveQueue();
}

// A system paused by Simulate counts as alive even with no particles, because restartPending is
// false then.
bool ParticleSystem::IsAlive() const
{
    return m_State.playing || !m_State.restartPending || m_Particles.Count() > 0;
}

// ---- The step ----

void ParticleSystem::Step(float frameDt, bool fixed, bool procedural)
{
    // An infinite stored speed over a frame of no time (or a span of no
    // number) asks for no time.
    const float scaled = std::max(m_Main.speed, 0.0f) * frameDt;
    const float dt = std::isnan(scaled) ? 0.0f : scaled;
    // Without fixed steps a long frame is cut into equal steps no longer than kMaxStepLength: a dt
    // of 2.5 times that limit gives three steps of dt / 3.
    float h = dt;
    if (fixed)
        h = FixedStepLength();
    else if (dt > kMaxStepLength)
        h = dt / std::ceil(dt / kMaxStepLength);
    // Written as a negation so that a NaN is turned away too; an infinite dt ends up here, since
    // dividing it by its own step count gives NaN.
    if (!(h >= kMinStepLength))
        return;
    if (m_State.playing) {
        m_State.accumulatedTime += dt;
        const bool emits = m_Emission.enabled && !m_State.stopEmitting && !m_State.isSubEmitterTarget;
        // Emission by distance is worked out once for the whole call, before the loop, from the
        // emitter velocity that PrepareFrame measured over the frame. StepLoop leaves this type
        // out, so it is not emitted twice.
        if (m_Emission.m_Type == EmissionModule::kByDistance && emits) {
            // The cycle time after the steps still to come. At time 4.9 with 0.2 collected and a
            // length of 5, a looping system gets 0.1 and a single run stops at 5.
            float t1 = m_State.accumulatedTime + m_State.time;
            t1 = m_Main.looping ? std::fmod(t1, m_Main.lengthInSec) : std::min(t1, m_Main.lengthInSec);
            const ParticleEmissionCount emitted = m_Emission.CalculateEmission(
                m_State.emissionState, m_State.emitterVelocity, m_State.time, t1, dt, m_Main.lengthInSec);
            if (procedural)
                RecordEmission(emitted.spreadCount, emitted.count, t1, dt);
            else
                Emit(emitted.count, emitted.spreadCount, t1, dt, 0);
        }
        StepLoop(h, procedural);
        if (procedural)
            RebuildProcedural();
    }
    UpdateBounds();
}

void ParticleSystem::StepLoop(float h, bool procedural)
{
    ParticleRunState& s = m_State;
    // The start delay consumes collected time before any step is taken. With 0.01 of delay left
    // and 0.03 collected, the delay ends and 0.02 is available for stepping.
    if (s.delayRemaining > 0.0f) {
        s.delayRemaining -= s.accumulatedTime;
        s.accumulatedTime = std::max(-s.delayRemaining, 0.0f);
        s.delayRemaining = std::max(s.delayRemaining, 0.0f);
    }
    // Time shorter than one step stays in accumulatedTime and counts towards the next frame.
    if (!(s.accumulatedTime >= h))
        return;
    // A stored speed can ask for more steps than a frame can take (and more
    // than the float clock can count down): the time beyond the most steps
    // one frame takes is dropped.
    double stepCount = std::trunc(double(s.accumulatedTime) / double(h));
    if (stepCount > double(kMaxStepsPerFrame)) {
        stepCount = double(kMaxStepsPerFrame);
        s.accumulatedTime = float(stepCount * double(h));
    }
    const int steps = int(stepCount);
    // The loop runs on the time left, not on `steps`, so rounding can add a step. That is why the
    // number of remaining steps passed to Emit is held at 0 or more.
    for (int n = 0; s.accumulatedTime >= h; ++n) {
        // After a looping wrap t0 is larger than s.time: with a length of 5, a step can run from
        // 4.99 to 0.01.
        const float t0 = s.time;
        // Births recorded in earlier steps grow older, so their replay knows how far to catch up.
        // One raised in the first of three steps ends with an age of two steps.
        for (SubEmitterEvent& event : m_Events)
            event.age += h;
        s.time += h;
        if (m_Main.looping && s.time > m_Main.lengthInSec) {
            s.time -= m_Main.lengthInSec;
            ++s.loopCount;
        }
        if (!m_Main.looping)
            s.time = std::min(s.time, m_Main.lengthInSec);
        // The end of a single run. The emission below sees stopEmitting already in this step,
        // while living particles go on until they die; EndUpdateAll ends playback after the last
        // one.
        if (!m_Main.looping && s.time >= m_Main.lengthInSec) {
            s.restartPending = true;
            s.stopEmitting = true;
        }
        // A procedural step only ages the records; no particle exists until RebuildProcedural runs
        // after the loop. Otherwise the existing particles are moved before new ones are emitted,
        // because StartParticles gives newborns their own part of this step and they must not
        // receive it twice.
        if (procedural) {
            for (ParticleEmissionRecord& record : s.emissionRecords)
                record.age += h;
        } else {
            UpdateParticles(m_Particles, 0, h);
        }
        if (m_Emission.m_Type != EmissionModule::kByDistance && !s.stopEmitting && !s.isSubEmitterTarget) {
            ParticleEmissionCount emitted;
            if (m_Emission.enabled)
                emitted = m_Emission.CalculateEmission(s.emissionState, s.emitterVelocity, t0, s.time, h,
                                                       m_Main.lengthInSec);
            if (procedural)
                RecordEmission(emitted.spreadCount, emitted.count, s.time, h);
            else
                Emit(emitted.count, emitted.spreadCount, s.time, h, std::max(steps - n - 1, 0));
        }
        s.accumulatedTime -= h;
        // Particles that sub-emitter events staged for this system during the step join here, when
        // no loop is walking the arrays.
        MergeStaging();
        // Spherical wind zones test the bounds: keep them current between steps.
        if (!procedural && m_ExternalForces->enabled && s.accumulatedTime >= h)
            UpdateBounds();
    }
}

// Adds up to `count` particles behind the living ones and starts them. What exceeds
// maxNumParticles is dropped: with 98 alive, a limit of 100 and a count of 5, two are started.
void ParticleSystem::Emit(int count, int spreadCount, float t, float h, int remainingSteps)
{
    if (count <= 0)
        return;
    // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const size_t cap = size_t(std::max(m_Initial.maxNumParticles, 0));
    size_t first = m_Particles.Count();
    // The limit can be lower than the number alive; the surplus is cut from the end of the arrays.
    if (first > cap) {
        m_Particles.Resize(cap);
        first = cap;
    }
    const size_t end = std::min(cap, first + size_t(count));
    if (end == first)
        return;
    m_Particles.Resize(end);
    // Particles that move with the transform are stored in emitter space and need no birth
    // transform. The others are stored in world space, so the emitter matrix places them.
    const Matrix4x4f birthMatrix = m_Main.moveWithTransform ? Identity() : m_State.emitterMatrix;
    StartParticles(m_Particles, m_State.emissionState, birthMatrix, first, spreadCount, m_State.emitterVelocity, h, t,
                   remainingSteps);
}

// Takes the new particles from `first` to the end of the arrays from birth to the end of the step.
// The arrays must have been resized already. Emit passes its own emission state and emitter
// velocity, while EmitFromEvent passes those of the parent's event.
void ParticleSystem::StartParticles(ParticleArrays& p, const ParticleEmissionState& e, const Matrix4x4f& birthMatrix,
                                    size_t first, int spreadCount, const Vector3f& v, float h, float t,
                                    int remainingSteps)
{
    m_Initial.OnBirth(m_Main, p, birthMatrix, first, t);
    if (m_Shape.enabled)
        m_Shape.OnBirth(m_State, p, birthMatrix, first);
    const Vector3f inherited = v * m_Initial.inheritVelocity;
    const float normalized = t / m_Main.lengthInSec;
    MinMaxCurve& speed = m_Initial.startSpeed;
    const bool fast = speed.UsesFastForms();
    for (size_t i = first; i < p.Count(); ++i) {
        // RebuildProcedural draws with the same seed and offset, so a particle gets the same start
        // speed whichever way it is simulated.
        const float u = ParticleRandom01(p.randomSeed[i], kStartSpeedRandomOffset);
        const float factor = fast ? speed.EvaluateFast(normalized, u) : speed.Evaluate(normalized, u);
        // The inherited velocity is added after the scaling, so the start speed does not multiply
        // it.
        p.velocity[i] = p.velocity[i] * factor + inherited;
    }
    size_t i = first;
    while (i < p.Count()) {
        const size_t j = i - first;
        // The part of the step this particle has already lived. With a remainder of 0.25 and an
        // interval of 0.5, the first two get 0.125 and 0.625; in a step of 0.02 the second is then
        // 0.0125 s old. Particles from spreadCount on are born at the very end of the step, with a
        // share of 0.
        const float share = j >= size_t(spreadCount) ? 0.0f : std::clamp((float(j) + e.remainder) * e.interval, 0.0f, 1.0f);
        const float dt = share * h;
        // One particle at a time, since each has its own dt.
        RunStepModules(p, i, i + 1, dt);
        // The birth matrix belongs to the end of the frame, so the particle is moved back to where
        // the emitter was at its birth. At 10 units a second, with h = 0.02, a share of 0.5 and 2
        // steps to come, that is 10 * 2.5 * 0.02 = 0.5 units.
        p.position[i] = p.position[i] - v * ((share + float(remainingSteps)) * h);
        p.lifetime[i] -= dt;
        // A lifetime shorter than the share ends in the birth step, death sub-emitters included.
        // `i` stays, because another particle may now occupy this slot.
        if (p.lifetime[i] < 0.0f) {
            KillParticle(p, i);
            continue;
        }
        p.position[i] = p.position[i] + (p.velocity[i] + p.animatedVelocity[i]) * dt;
        if (p.HasRotationalSpeed())
            p.rotation[i] += p.rotationalSpeed[i] * dt;
        FireBirthSubEmitters(p, i, i + 1, dt);
        ++i;
    }
}

// Velocities are settled first, then particles age and move, and collisions come last, on the
// moved positions. Count() is read again after the integration because deaths shrink the arrays.
void ParticleSystem::UpdateParticles(ParticleArrays& p, size_t first, float h)
{
    RunStepModules(p, first, p.Count(), h);
    IntegrateParticles(p, first, h);
    FireBirthSubEmitters(p, first, p.Count(), h);
    if (m_Collision->enabled)
        m_Collision->OnStep(m_Main, m_State, p, first, h, *this);
}

// The order decides the result: the clamp comes after gravity, forces and wind so that it limits
// their sum, and rotation by speed comes last so that it sees the clamped velocity.
void ParticleSystem::RunStepModules(ParticleArrays& p, size_t first, size_t end, float dt)
{
    InitialModule::OnStep(p, first, end, m_State.gravity, dt);
    if (m_Rotation->enabled)
        m_Rotation->OnStep(p, first, end);
    if (m_Velocity->enabled)
        m_Velocity->OnStep(m_Main, m_State, p, first, end);
    if (m_Force->enabled)
        m_Force->OnStep(m_Main, m_State, p, first, end, dt);
    if (m_ExternalForces->enabled)
        m_ExternalForces->OnStep(m_State, p, first, end, dt);
    if (m_ClampVelocity->enabled)
        m_ClampVelocity->OnStep(m_Main, m_State, p, first, end);
    if (m_RotationBySpeed->enabled)
        m_RotationBySpeed->OnStep(p, first, end);
}

// Runs the target's emission over the first 0.0001 s of a cycle, with a fresh state for each
// collision, so no fraction is carried from one collision to the next.
void ParticleSystem::OnParticleCollided(ParticleArrays& p, size_t i)
{
    for (int slot = 0; slot < m_SubRecordCount[kSubEmitterCollision]; ++slot) {
        ParticleEmissionState fresh;
        RaiseSubEmitterEvent(p, kSubEmitterCollision, slot, i, fresh, 0.0f, 0.0001f, 1.0f);
    }
}

// Depends on the counts that PrepareSubEmitters stored, so it is valid for the frame that was
// prepared.
bool ParticleSystem::WantsCollisionCalls() const
{
    return m_SubRecordCount[kSubEmitterCollision] > 0;
}

// The collision module's kills take this way so that death sub-emitters fire for them as well.
void ParticleSystem::OnParticleKilled(ParticleArrays& p, size_t i)
{
    KillParticle(p, i);
}

// The events go out before the removal, since they read position and velocity from slot `i`, which
// the removal gives up.
void ParticleSystem::KillParticle(ParticleArrays& p, size_t i)
{
    for (int slot = 0; slot < m_SubRecordCount[kSubEmitterDeath]; ++slot) {
        ParticleEmissionState fresh;
        RaiseSubEmitterEvent(p, kSubEmitterDeath, slot, i, fresh, 0.0f, 0.0001f, 1.0f);
    }
    p.KillParticle(i);
}

void ParticleSystem::IntegrateParticles(ParticleArrays& p, size_t first, float h)
{
    // `i` advances only past survivors: a kill shrinks the arrays and can put another particle
    // into the slot. A lifetime of exactly 0 survives this step.
    for (size_t i = first; i < p.Count();) {
        p.lifetime[i] -= h;
        if (p.lifetime[i] < 0.0f)
            KillParticle(p, i);
        else
            ++i;
    }
    // Taken after the deaths, so the moving pass covers survivors only and needs no lifetime test.
    const size_t count = p.Count();
    for (size_t i = first; i < count; ++i)
        p.position[i] = p.position[i] + (p.velocity[i] + p.animatedVelocity[i]) * h;
    if (p.HasRotationalSpeed() && count > first)
        AddScaled(p.rotation.data() + first, p.rotationalSpeed.data() + first, count - first, h);
}

void ParticleSystem::UpdateBounds()
{
    const ParticleArrays& p = m_Particles;
    // An empty system gets a zero box at the origin, without any margin.
    if (p.Count() == 0) {
        m_State.boundsMin = m_State.boundsMax = Vector3f();
        return;
    }
    const float longest = m_Initial.LongestStartLifetime();
    Vector3f low;
    Vector3f high;
    // Procedural bounds come from the ranges of lifetime, speed, shape, gravity and modules and
    // not from particle positions, so they do not shift as particles move.
    if (IsProcedural()) {
        const std::pair<float, float> speed = m_Initial.startSpeed.FindRange();
        // Travel along z over the longest lifetime, with 0 kept inside because particles start
        // there. A lifetime of 5 with speeds from -1 to 2 gives -5 to 10.
        const float nearTravel = longest * speed.first;
        const float farTravel = longest * speed.second;
        low = Vector3f(0.0f, 0.0f, std::min({0.0f, nearTravel, farTravel}));
        high = Vector3f(0.0f, 0.0f, std::max({0.0f, nearTravel, farTravel}));
        if (m_Shape.enabled) {
            const AABB box = m_Shape.GetProceduralBounds(m_State.emitterScale, nearTravel, farTravel);
            low = box.m_Center - box.m_Extent;
            high = box.m_Center + box.m_Extent;
        }
        // Free fall over the longest lifetime, half of g times the time squared, widening only the
        // side gravity points to. With -10 on y and 2 seconds the low side drops by 20.
        const Vector3f fall = m_State.gravity * (0.5f * longest * longest);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] += std::min(fall[axis], 0.0f);
            high[axis] += std::max(fall[axis], 0.0f);
        }
        const Matrix4x4f& emitter = m_State.emitterMatrix;
        // Displacements by velocity and force add to the travel, so corners are summed with
        // corners instead of being joined into a common box.
        for (const AABB& box : {m_Velocity->enabled ? m_Velocity->GetProceduralBounds(emitter, longest) : AABB(),
                                m_Force->enabled ? m_Force->GetProceduralBounds(emitter, longest) : AABB()}) {
            low = low + (box.m_Center - box.m_Extent);
            high = high + (box.m_Center + box.m_Extent);
        }
    } else {
        // Per axis over the flat array: no branches, vectorizable.
        low = high = p.position[0];
        for (const Vector3f& at : p.position) {
            low.x = std::min(low.x, at.x);
            low.y = std::min(low.y, at.y);
            low.z = std::min(low.z, at.z);
            high.x = std::max(high.x, at.x);
            high.y = std::max(high.y, at.y);
            high.z = std::max(high.z, at.z);
        }
        ParticleRendererStretch stretch;
        const ParticleRendererQuery query = RendererQuery();
        // Stretched particles trail a tail behind them, and the box has to reach its far end. With
        // a velocity scale of 0, a length scale of 2, a size of 0.5 and a speed of 4, the scale is
        // 0.25 and the tail 1 unit long. Almost motionless particles are skipped, as the length is
        // divided by the speed.
        if (query != nullptr && query(*this, stretch) && stretch.stretched) {
            for (size_t i = 0; i < p.Count(); ++i) {
                const float speed2 = SqrMagnitude(p.velocity[i] + p.animatedVelocity[i]);
                if (!(speed2 > 0.00001f))
                    continue;
                const float scale = stretch.velocityScale + stretch.lengthScale * p.size[i] / std::sqrt(speed2);
                GrowBox(low, high, p.position[i] - p.velocity[i] * scale);
            }
        }
    }
    // 0.71 is just over half the square root of 2, the half diagonal of a unit square, so a square
    // particle fits at any rotation. The largest size factors widen the margin, and boundsMargin
    // is its lower limit.
    float margin = 0.71f * m_Initial.startSize.FindRange().second;
    if (m_Size->enabled)
        margin *= m_Size->curve.FindRange().second;
    if (m_SizeBySpeed->enabled)
        margin *= m_SizeBySpeed->curve.FindRange().second;
    margin = std::max(margin, m_State.boundsMargin);
    const Vector3f pad(margin, margin, margin);
    m_State.boundsMin = low - pad;
    m_State.boundsMax = high + pad;
}

// ---- Procedural simulation, prewarm and culling ----

void ParticleSystem::DetermineProcedural()
{
    const auto integrable = [](const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z) {
        return x.CanBuildPiecewise() && y.CanBuildPiecewise() && z.CanBuildPiecewise();
    };
    const int16_t lifetimeMode = m_Initial.startLifetime.minMaxState;
    // A system qualifies only if a particle's state follows from its age alone. Emission by
    // distance, wind, clamping, collisions and per-frame random forces depend on what happened on
    // the way, and curves must have a piecewise form that can be integrated. Size, color and sheet
    // modules are not tested: EvaluateRenderValues applies them afterwards and they move nothing.
    m_State.canBeProcedural =
        m_Main.moveWithTransform && (lifetimeMode == kMinMaxConstant || lifetimeMode == kMinMaxCurve) &&
        m_Emission.m_Type != EmissionModule::kByDistance && !m_ExternalForces->enabled && !m_ClampVelocity->enabled &&
        !m_RotationBySpeed->enabled && !m_Collision->enabled && !m_Sub->enabled &&
        (!m_Rotation->enabled || m_Rotation->curve.CanBuildPiecewise()) &&
        (!m_Velocity->enabled || integrable(m_Velocity->x, m_Velocity->y, m_Velocity->z)) &&
        (!m_Force->enabled || (integrable(m_Force->x, m_Force->y, m_Force->z) && !m_Force->randomizePerFrame));
}

// The renderer has a say as well: a system it draws stretched is not procedural. With no query
// set, or one that returns false, the settings alone decide.
bool ParticleSystem::IsProcedural() const
{
    if (!m_State.canBeProcedural || m_State.proceduralInvalid)
        return false;
    ParticleRendererStretch stretch;
    const ParticleRendererQuery query = RendererQuery();
    return query == nullptr || !query(*this, stretch) || !stretch.stretched;
}

// Null is allowed; no system then counts as stretched.
void ParticleSystem::SetRendererQuery(ParticleRendererQuery query)
{
    RendererQuery() = query;
}

// Keeps an emission in place of its particles, limited so that the records together stay within
// maxNumParticles. With 90 recorded, a limit of 100 and a count of 20, this record holds 10. A
// record counts in full until RebuildProcedural drops it.
void ParticleSystem::RecordEmission(int spreadCount, int count, float t, float h)
{
    int64_t total = 0;
    for (const ParticleEmissionRecord& record : m_State.emissionRecords)
        total += record.count;
    const int64_t most = std::min<int64_t>(m_Initial.maxNumParticles, int64_t(count) + total);
    if (most <= total)
        return;
    ParticleEmissionRecord record{};
    record.time = t;
    record.age = 0.0f;
    // The spread within the step is kept so that birth times can be worked out again later. An
    // interval of 0.25 in a step of 0.02 means 0.005 s between particles.
    record.accumulator = m_State.emissionState.remainder;
    record.spacing = m_State.emissionState.interval * h;
    record.count = int32_t(most - total);
    record.spreadCount = uint64_t(std::max(spreadCount, 0));
    m_State.emissionRecords.push_back(record);
}

// Builds the particle arrays anew from the records, so the result depends on the records' ages and
// not on the previous arrays. StepLoop must have finished ageing the records.
void ParticleSystem::RebuildProcedural()
{
    ParticleArrays& p = m_Particles;
    p.Resize(0);
    const Matrix4x4f birthMatrix = m_Main.moveWithTransform ? Identity() : m_State.emitterMatrix;
    const Vector3f g = m_State.gravity;
    LabeledArray<ParticleEmissionRecord>& records = m_State.emissionRecords;
    for (size_t r = 0; r < records.size();) {
        const ParticleEmissionRecord record = records[r];
        const size_t first = p.Count();
        // A record that yields no particle is replaced by the last one, and the same index is
        // looked at again. The order of the records can change by this.
        if (m_Initial.OnBirthProcedural(m_Main, p, birthMatrix, record) == 0) {
            records[r] = records.back();
            records.pop_back();
            continue;
        }
        if (m_Shape.enabled)
            m_Shape.OnBirth(m_State, p, birthMatrix, first);
        const float normalized = record.time / m_Main.lengthInSec;
        for (size_t i = first; i < p.Count(); ++i) {
            const float u = ParticleRandom01(p.randomSeed[i], kStartSpeedRandomOffset);
            const Vector3f velocity = p.velocity[i] * m_Initial.startSpeed.Evaluate(normalized, u);
            // The closed form of the motion under constant gravity. On one axis, a velocity of 3,
            // gravity of -10 and an age of 0.5 give an offset of 1.5 - 1.25 = 0.25 and a velocity
            // of -2.
            const float age = p.startLifetime[i] - p.lifetime[i];
            p.position[i] = p.position[i] + velocity * age + g * (0.5f * age * age);
            p.velocity[i] = velocity + g * age;
        }
        ++r;
    }
    // The modules' closed forms are laid over the finished arrays, in one pass for the particles
    // of all records.
    if (m_Rotation->enabled)
        m_Rotation->OnStepProcedural(p);
    if (m_Velocity->enabled)
        m_Velocity->OnStepProcedural(m_Main, m_State, p);
    if (m_Force->enabled)
        m_Force->OnStepProcedural(m_Main, m_State, p);
}

// Follows sub-emitters depth first and adds up lifetimes: particles living 5 s that feed a system
// of 2 s, which feeds one of 1 s, give 8. The result is never below `base`, and `visited` is
// shared by the whole walk, which ends it when systems name each other.
float ParticleSystem::ChainFrom(float base, std::vector<const ParticleSystem*>& visited) const
{
    float longest = base;
    for (int kind = 0; kind < 3; ++kind) {
        ParticleSystem* targets[SubModule::kSlotsPerKind];
        const int count = m_Sub->GetEmitters(kind, targets);
        for (int slot = 0; slot < count; ++slot) {
            const ParticleSystem* target = targets[slot];
            if (target == nullptr || std::find(visited.begin(), visited.end(), target) != visited.end())
                continue;
            visited.push_back(target);
            const float reach = target->m_Initial.LongestStartLifetime() + base;
            longest = std::max(longest, reach);
            if (target->m_Sub->enabled)
                longest = std::max(longest, target->ChainFrom(reach, visited));
        }
    }
    return longest;
}

float ParticleSystem::LongestSubEmitterChain(float lifetime) const
{
    // Two systems may name each other: each is visited once.
    std::vector<const ParticleSystem*> visited{this};
    return ChainFrom(lifetime, visited);
}

// Finds the stretch that really has to be stepped to show the system at time t, and sets the cycle
// clock and the carried emission fraction for its beginning. False means there is nothing to
// simulate or the times are too large for a float.
bool ParticleSystem::Prewarm(float& simulateTime, float t)
{
    const float f = FixedStepLength();
    const float length = m_Main.lengthInSec;
    float longest = m_Initial.LongestStartLifetime();
    // A single run of length 5 with lifetimes of 2 has no particles of its own left after 7
    // seconds, so t = 8 needs no simulation.
    if (!m_Main.looping && longest + length < t)
        return false;
    if (m_Sub->enabled)
        longest = std::max(longest, LongestSubEmitterChain(longest));
    const float r = std::fmod(t, f);
    // Particles born earlier than the longest lifetime before t are dead by then, so that much
    // time, plus the remainder off the step grid, is enough. For t = 10 and a longest lifetime of
    // 3 about 3 seconds are stepped, starting near 7.
    simulateTime = r + longest;
    float start = t - longest - r;
    // Without prewarm nothing exists before time 0, so the window cannot be longer than t.
    if (!m_Main.prewarm)
        simulateTime = std::min(simulateTime, t);
    float sign = 1.0f;
    float skipped = 0.0f;
    if (!m_Main.prewarm && start < 0.0f) {
        start = 0.0f;
    } else {
        sign = start >= 0.0f ? 1.0f : -1.0f;
        skipped = std::fabs(start);
        // A prewarmed start before time 0 is moved forward by whole cycles: -3 with a length of 5
        // becomes 2, the same place in the cycle.
        if (start < 0.0f)
            start += std::ceil(-start / length) * length;
        // Rounding can leave it short of the cycle, by more than whole
        // cycles can make up once it is far from 0.
        if (start < 0.0f)
            start = std::fmod(start, length) + length;
    }
    const float end = skipped + start;
    // Far from 0 a float can no longer take a small step: near 1048576 neighbouring values lie
    // 0.125 apart, and adding 0.02 changes nothing. The winding loop below would then never end.
    // The negated tests catch NaN too.
    if (!(start + f > start) || !(end + f > end)) {
        ErrorString(kPrewarmPrecisionError, GetInstanceID());
        return false;
    }
    m_State.time = std::fmod(start, length);
    // Only the last steps of a longer span are wound through, on the same
    // grid of steps: the ones before would only turn the carried fraction,
    // which a float clock that far out rounds away anyway.
    const float excess = std::floor((end - start) / f) - float(kMaxPrewarmWindSteps);
    if (excess > 0.0f)
        start += excess * f;
    ParticleEmissionState wound;
    // Runs the emission alone, one fixed step at a time, and ignores the counts: what matters is
    // the fraction left in `wound`. The 0.0001 keeps rounding from adding a step at the end.
    if (start + 0.0001f < end) {
        for (;;) {
            if (m_Emission.enabled)
                m_Emission.CalculateEmission(wound, Vector3f(), std::fmod(start, length), std::fmod(start + f, length),
                                             f, length);
            if (!(start + f + 0.0001f < end))
                break;
            start += f;
        }
    }
    const float m = wound.remainder;
    // When the start lay before time 0, the fraction is turned round: a remainder of 0.3 goes in
    // as 0.7, plus the 0.0001 that both cases add.
    m_State.emissionState.remainder = (sign > 0.0f ? m : 1.0f - m) + 0.0001f;
    return true;
}

// Only procedural systems are emptied while hidden, because their state can be worked out again
// for any later time. loopCount and time are kept, as the return to view needs them.
void ParticleSystem::RendererBecameInvisible()
{
    if (m_State.culled || !IsProcedural() || !IsPlayModeActive())
        return;
    SyncAll();
    m_State.culled = true;
    ClearParticles(false);
    m_State.cullTime = EngineTime();
    LeaveQueue();
}

void ParticleSystem::RendererBecameVisible()
{
    if (!m_State.culled)
        return;
    // Cleared before the calls below: with the flag still set, Play would take its hidden branch
    // and return early.
    m_State.culled = false;
    if (!m_State.playing || m_State.stopEmitting || !IsProcedural())
        return;
    // Total playing time, hidden span included: two loops of 5 s, 1.5 s into the third and 10 s
    // hidden make 21.5. Simulate restarts the system for that long and leaves it paused; Play then
    // resumes it and puts it back in the queue.
    const double elapsed = EngineTime() - m_State.cullTime + double(m_State.loopCount) * m_Main.lengthInSec +
                           double(m_State.time);
    Simulate(true, float(elapsed));
    Play(true);
}

void ParticleSystem::GetSheetTiles(int& outTilesX, int& outTilesY) const
{
    outTilesX = outTilesY = 1;
    if (m_UV->enabled)
        m_UV->GetNumTiles(outTilesX, outTilesY);
}

// Writes results at the particles' own indices, so the arrays must reach `end` even when `first`
// is not 0. Stored values are copied first and the enabled modules then work on the copies, which
// leaves the simulation untouched. sheetIndices may be null. A range beyond the living particles
// is cut, and an empty one writes nothing.
void ParticleSystem::EvaluateRenderValues(ColorRGBA32* colors, float* sizes, size_t first, size_t end,
                                          float* sheetIndices)
{
    SyncAll();
    const ParticleArrays& p = m_Particles;
    end = std::min(end, p.Count());
    if (first >= end)
        return;
    std::copy(p.color.begin() + std::ptrdiff_t(first), p.color.begin() + std::ptrdiff_t(end), colors + first);
    std::copy(p.size.begin() + std::ptrdiff_t(first), p.size.begin() + std::ptrdiff_t(end), sizes + first);
    if (m_Color->enabled)
        m_Color->Evaluate(p, colors, first, end);
    if (m_ColorBySpeed->enabled)
        m_ColorBySpeed->Evaluate(p, colors, first, end);
    if (m_Size->enabled)
        m_Size->Evaluate(p, sizes, first, end);
    if (m_SizeBySpeed->enabled)
        m_SizeBySpeed->Evaluate(p, sizes, first, end);
    if (sheetIndices == nullptr)
        return;
    if (m_UV->enabled)
        m_UV->Evaluate(p, sheetIndices, first, end);
    else
        std::fill(sheetIndices + first, sheetIndices + end, 0.0f);
}

// The array is added when a rotation module first needs it. Live and staged sets get it together,
// because MergeStaging appends one to the other.
void ParticleSystem::EnsureOptionalArrays()
{
    if ((m_Rotation->enabled || m_RotationBySpeed->enabled) && !m_Particles.HasRotationalSpeed()) {
        m_Particles.EnableRotationalSpeed();
        m_Staging.EnableRotationalSpeed();
    }
}

// ---- The frame ----

void ParticleSystem::PrepareFrame(float dt)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform != nullptr) {
        // Read before the matrix is replaced; the difference between the two positions gives the
        // emitter velocity.
        const Vector3f previous = m_State.emitterMatrix.GetPosition();
        m_State.emitterMatrix = transform->GetLocalToWorldMatrixNoScale();
        // A matrix that cannot be inverted leaves an identity instead of a half-written inverse.
        if (!Matrix4x4f::InvertAffine(m_State.emitterMatrix, m_State.emitterInverse))
            m_State.emitterInverse.MakeIdentity();
        m_State.emitterScale = transform->GetLossyScale();
        // A pause or a nearly empty frame keeps the last velocity, since the movement is divided
        // by dt. A move of 0.5 in 0.1 s gives 5. In emitter space the velocity is 0, as the
        // particles are carried along anyway.
        if (m_State.playing && dt > kMinFrameTime)
            m_State.emitterVelocity = m_Main.moveWithTransform
                                          ? Vector3f()
                                          : (m_State.emitterMatrix.GetPosition() - previous) * (1.0f / dt);
    }
    m_State.gravity = m_Initial.GetGravity(m_Main, m_State.emitterMatrix);
    EnsureOptionalArrays();
    if (m_Collision->enabled)
        m_Collision->Prepare(m_Main, m_State);
    if (m_ExternalForces->enabled)
        m_ExternalForces->Prepare(m_Main, m_State, transform);
    MergeStaging();
    const int targets = PrepareSubEmitters();
    const int births = m_SubRecordCount[kSubEmitterBirth];
    // Each birth sub-emitter needs its own carried fraction per particle, in the staged set as
    // well, so this has to follow PrepareSubEmitters.
    if (births > 0) {
        m_Particles.SetAccumulatorCount(births);
        m_Staging.SetAccumulatorCount(births);
    }
    // The list is emptied and given its full room here, before any job starts;
    // RaiseSubEmitterEvent relies on this capacity and does not grow the list.
    if (m_State.defersEvents) {
        m_Events.clear();
        if (targets > 0)
            m_Events.reserve(size_t(kMaxSubEmitterEvents));
    }
    // The step never holds more than maxNumParticles, so it never grows the
    // arrays: a job worker allocates nothing.
    m_Particles.Reserve(size_t(std::max(m_Initial.maxNumParticles, 0)));
}

// Births are replayed into the target systems, so with jobs in use every step must be over before
// this runs. The frame's collision and wind snapshots are released only after the replay, and the
// renderer takes its bounds last.
void ParticleSystem::FinishFrame()
{
    if (!m_Events.empty())
        ReplaySubEmitterEvents();
    MergeStaging();
    CollisionModule::Finish(m_State);
    ExternalForcesModule::Finish(m_State);
    // The renderer's bounds follow the particles.
    if (GameObject* go = GetGameObjectPtr())
        if (auto* renderer = static_cast<ParticleSystemRenderer*>(
                go->QueryComponentDerived(ClassIDs::ParticleSystemRenderer)))
            renderer->TakeBoundsFrom(*this);
}

// ---- Sub-emitters ----

int ParticleSystem::PrepareSubEmitters()
{
    int total = 0;
    for (int kind = 0; kind < 3; ++kind) {
        ParticleSystem* targets[SubModule::kSlotsPerKind];
        const int count = m_Sub->enabled ? m_Sub->GetEmitters(kind, targets) : 0;
        for (int slot = 0; slot < count; ++slot) {
            ParticleSystem& target = *targets[slot];
            SubEmitterRecord& record = m_SubRecords[kind][slot];
            // The target may itself be stepped on another worker during the frame, so its settings
            // are copied here and the job reads the copy. The target is kept as an instance ID,
            // not a pointer, because it can be gone by the time an event is delivered.
            record.emission = target.m_Emission;
            record.startDelay = target.m_Main.startDelay;
            // A looping target never runs out, so its cycle has no practical end.
            record.cycle = target.m_Main.looping ? FLT_MAX : target.m_Main.lengthInSec;
            record.startLifetime = target.m_Initial.startLifetime.scalar;
            record.target = target.GetInstanceID();
            // From here on the target stops emitting by itself and lives on the parent's events.
            target.m_State.stopEmitting = true;
            target.m_State.isSubEmitterTarget = true;
        }
        // Written even when the module is off: a count of 0 is what keeps the step from raising
        // events from old records.
        m_SubRecordCount[kind] = count;
        total += count;
    }
    return total;
}

// Emits along the path of each living particle. The smaller count is used because the set may hold
// fewer accumulators than there are birth records.
void ParticleSystem::FireBirthSubEmitters(ParticleArrays& p, size_t first, size_t end, float dt)
{
    const int births = std::min(m_SubRecordCount[kSubEmitterBirth], p.AccumulatorCount());
    for (int slot = 0; slot < births; ++slot) {
        const SubEmitterRecord& record = m_SubRecords[kSubEmitterBirth][slot];
        LabeledArray<float>& accumulator = p.emitAccumulator[slot];
        for (size_t j = first; j < end; ++j) {
            // The lifetime has already been reduced by this step, so dt is taken off to get the
            // age at its start. A lifetime of 5 with 4.9 left and dt = 0.02 gives 0.08; with a
            // start delay of 0.05, t0 is 0.03. While the delay lasts t0 is negative and nothing is
            // emitted.
            const float age = p.startLifetime[j] - p.lifetime[j] - dt;
            const float t0 = std::max(age, 0.0f) - record.startDelay;
            if (!(t0 >= 0.0f && t0 < record.cycle))
                continue;
            // The fraction left over is stored with the particle, so a rate too low for one birth
            // per step still adds up over several steps.
            ParticleEmissionState state{0.0f, accumulator[j]};
            RaiseSubEmitterEvent(p, kSubEmitterBirth, slot, j, state, t0, dt, record.cycle);
            accumulator[j] = state.remainder;
        }
    }
}

void ParticleSystem::RaiseSubEmitterEvent(const ParticleArrays& p, int kind, int slot, size_t i,
                                          ParticleEmissionState& e, float t0, float dt, float cycle)
{
    SubEmitterRecord& record = m_SubRecords[kind][slot];
    SubEmitterEvent event;
    GetEventOrigin(p, i, event.origin, event.velocity);
    const float t1 = std::min(cycle, t0 + dt);
    const ParticleEmissionCount emitted = record.emission.CalculateEmission(e, event.velocity, t0, t1, dt, cycle);
    if (emitted.count <= 0)
        return;
    // The state is copied after the calculation, because StartParticles uses its remainder and
    // interval to spread the births over the step.
    event.emission = e;
    event.kind = kind;
    event.slot = slot;
    event.count = emitted.count;
    event.spreadCount = emitted.spreadCount;
    event.dt = dt;
    event.t = t1;
    // Immediate delivery goes to the target's staging set: the target may be in the middle of its
    // own loop, whose arrays must not grow.
    if (!m_State.defersEvents) {
        // On the main thread: the target may have gone since the records
        // were made.
        if (auto* target = dynamic_cast<ParticleSystem*>(Object::FindInstanceID(record.target)))
            target->EmitFromEvent(event, true);
        return;
    }
    // Room was reserved at the preparation: a full list drops the event
    // rather than growing on a job worker.
    if (m_Events.size() < m_Events.capacity())
        m_Events.push_back(event);
}

// The event is given in world space, since parent and target may simulate in different spaces;
// EmitFromEvent converts it back for a target that moves with its transform.
void ParticleSystem::GetEventOrigin(const ParticleArrays& p, size_t i, Vector3f& origin, Vector3f& velocity) const
{
    origin = p.position[i];
    velocity = p.velocity[i] + p.animatedVelocity[i];
    if (m_Main.moveWithTransform) {
        origin = m_State.emitterMatrix.MultiplyPoint3(origin);
        velocity = m_State.emitterMatrix.MultiplyVector3(velocity);
    }
}

void ParticleSystem::EmitFromEvent(const SubEmitterEvent& event, bool toStaging)
{
    if (event.count <= 0)
        return;
    // Forward along the parent's direction of travel.
    const float speed = Magnitude(event.velocity);
    const Vector3f forward = speed > 0.00001f ? event.velocity / speed : Vector3f();
    // Chooses an up vector that is never parallel to the direction: travel along y gets (0, 0, 1),
    // travel along z gets (0, 1, 0). Without movement `forward` is zero, the look rotation fails
    // and the identity is used.
    const float c = std::fabs(forward.z);
    Matrix33f rotation;
    rotation.MakeIdentity();
    if (!rotation.LookRotation(forward, Vector3f(0.0f, c, 1.0f - c)))
        rotation.MakeIdentity();
    Matrix4x4f birthMatrix;
    birthMatrix.FromMatrix33(rotation);
    birthMatrix.Get(0, 3) = event.origin.x;
    birthMatrix.Get(1, 3) = event.origin.y;
    birthMatrix.Get(2, 3) = event.origin.z;
    Vector3f velocity = event.velocity;
    // This target keeps its particles in its own emitter space, so the birth place and the
    // inherited velocity are brought into it.
    if (m_Main.moveWithTransform) {
        MultiplyAffineMatrices(m_State.emitterInverse, birthMatrix, birthMatrix);
        velocity = m_State.emitterInverse.MultiplyVector3(velocity);
    }
    const float t = m_Main.looping ? std::fmod(event.t, m_Main.lengthInSec) : event.t;

    // Replayed events write straight to the live particles, since the jobs are done by then;
    // events delivered at once go to staging.
    ParticleArrays& set = toStaging ? m_Staging : m_Particles;
    const bool wasEmpty = set.Count() == 0;
    const size_t cap = size_t(std::max(m_Initial.maxNumParticles, 0));
    size_t first = set.Count();
    if (first > cap) {
        set.Resize(cap);
        first = cap;
    }
    const size_t end = std::min(cap, first + size_t(event.count));
    if (end == first)
        return;
    set.Resize(end);
    StartParticles(set, event.emission, birthMatrix, first, event.spreadCount, velocity, event.dt, t, 0);
    // The first births wake the target. With stopEmitting set, EndUpdateAll ends its playback
    // again when the last particle has died.
    if (wasEmpty) {
        m_State.playing = true;
        m_State.stopEmitting = true;
        if (IsActiveInScene())
            JoinQueue();
    }
    const float f = FixedStepLength();
    if (!(f > kMinFrameTime))
        return;
    // Caught up in at most as many steps as a frame takes.
    float age = event.age;
    for (int n = 0; n < kMaxStepsPerFrame && age >= f && first < set.Count(); ++n, age -= f)
        UpdateParticles(set, first, f);
}

// The targets are looked up afresh on the calling thread. Fewer may be found than when the events
// were recorded, so events whose slot no longer exists are passed over.
void ParticleSystem::ReplaySubEmitterEvents()
{
    ParticleSystem* targets[3][SubModule::kSlotsPerKind];
    int counts[3];
    for (int kind = 0; kind < 3; ++kind)
        counts[kind] = m_Sub->GetEmitters(kind, targets[kind]);
    for (const SubEmitterEvent& event : m_Events) {
        if (event.kind < 0 || event.kind > 2 || event.slot < 0 || event.slot >= counts[event.kind])
            continue;
        targets[event.kind][event.slot]->EmitFromEvent(event, false);
    }
    m_Events.clear();
}

void ParticleSystem::MergeStaging()
{
    const size_t n = m_Staging.Count();
    if (n == 0)
        return;
    // The arrays grow first and the staged particles are then copied behind the old ones, starting
    // at `at`.
    const size_t at = m_Particles.Count();
    m_Particles.Resize(at + n);
    m_Particles.AppendFrom(m_Staging, at, m_Particles.HasAxisOfRotation(), m_Particles.AccumulatorCount() > 0);
    m_Staging.Resize(0);
}

// The stored index marks membership, so a system is queued at most once and can be removed without
// a search.
void ParticleSystem::JoinQueue()
{
    if (m_QueueIndex >= 0)
        return;
    ParticleJobQueue& queue = Queue();
    m_QueueIndex = int(queue.systems.size());
    queue.systems.push_back(this);
}

// The last system takes the freed slot, so the order changes: when A leaves A, B, C, the queue is
// C, B. Loops that remove while walking must look at the same index again. m_QueueIndex is set to
// -1 last, because `last` can be this very system.
void ParticleSystem::LeaveQueue()
{
    if (m_QueueIndex < 0)
        return;
    ParticleJobQueue& queue = Queue();
    ParticleSystem* last = queue.systems.back();
    queue.systems[size_t(m_QueueIndex)] = last;
    last->m_QueueIndex = m_QueueIndex;
    queue.systems.pop_back();
    m_QueueIndex = -1;
}

// Running groups belong to the old scheduler and are awaited before the switch. The new one is
// used from the next BeginUpdateAll; null selects the process-wide one.
void ParticleSystem::SetJobScheduler(JobScheduler* scheduler)
{
    SyncAll();
    Queue().chosen = scheduler;
}

int ParticleSystem::QueuedSystemCount()
{
    return int(Queue().systems.size());
}

void ParticleSystem::BeginUpdateAll()
{
    ParticleJobQueue& queue = Queue();
    const float dt = FrameDeltaTime();
    if (dt < kMinFrameTime)
        return;
    // Last frame's steps are completed before anything is prepared again, in case nobody has
    // waited for them yet.
    SyncAll();
    for (size_t i = 0; i < queue.systems.size();) {
        ParticleSystem* system = queue.systems[i];
        // Leaving moves another system into slot `i`, so the index stays.
        if (!system->IsActiveInScene()) {
            system->LeaveQueue();
            continue;
        }
        // Set before PrepareFrame, which makes room for the recorded events only when it finds
        // this flag.
        system->m_State.defersEvents = true;
        system->PrepareFrame(dt);
        system->m_JobTimeStep = dt;
        ++i;
    }
    queue.pending = true;
    AssignCollisionBudgets();
    queue.scheduler = queue.chosen != nullptr ? queue.chosen : JobSchedulerInstance();
    // The same budget test sorts the systems again when jobs are enqueued, so the group sizes
    // opened here agree with it.
    int raycasting = 0;
    for (const ParticleSystem* system : queue.systems)
        raycasting += system->m_State.collisionBudget >= 1 ? 1 : 0;
    queue.groupA = OpenGroup(queue.scheduler, raycasting);
    queue.groupB = OpenGroup(queue.scheduler, int(queue.systems.size()) - raycasting);
    for (ParticleSystem* system : queue.systems) {
        const int group = system->m_State.collisionBudget >= 1 ? queue.groupA : queue.groupB;
        // Without a group, or when the scheduler refuses the job, the step runs right here.
        if (group < 0 || !queue.scheduler->EnqueueJob(group, &StepJob, system, nullptr))
            system->Step(dt, false);
    }
    // Systems that cast rays into the world are done before the frame goes on.
    AwaitGroup(queue.scheduler, queue.groupA);
}

// Decides how many rays each system may cast this frame. High quality gets one per particle
// outside the common budget; the other qualities share what the quality settings allow.
void ParticleSystem::AssignCollisionBudgets()
{
    ParticleJobQueue& queue = Queue();
    int shared = 0;
    for (ParticleSystem* system : queue.systems) {
        ParticleRunState& s = system->m_State;
        const CollisionModule& collision = *system->m_Collision;
        if (collision.quality != s.collisionQuality) {
            // Low quality sits out four frames between turns: the countdown runs 4, 3, 2, 1 and
            // the system takes part at 0. A change of quality starts the count anew, so its first
            // turn comes in the fifth frame.
            s.collisionSkipPeriod = s.collisionCountdown = collision.quality == CollisionModule::kLow ? 4 : 0;
            s.collisionQuality = collision.quality;
        }
        const bool takesPart = collision.enabled && collision.type == CollisionModule::kWorld &&
                               s.collisionCountdown == 0 && system->IsActiveInScene();
        s.collisionBudget = 0;
        s.collisionBudgetShared = takesPart && collision.quality != CollisionModule::kHigh;
        if (takesPart && !s.collisionBudgetShared)
            s.collisionBudget = int(std::min<size_t>(system->m_Particles.Count(), size_t(INT32_MAX)));
        shared += s.collisionBudgetShared ? 1 : 0;
    }
    // Equal shares first, then the unused rest in queue order. With a budget of 100 and systems of
    // 20 and 200 particles, the share is 50; the first takes 20, the second 50, and the 30 left
    // over bring the second to 80.
    if (shared > 0) {
        int64_t left = ParticleRaycastBudget();
        const int64_t share = std::max<int64_t>(left / shared, 0);
        for (ParticleSystem* system : queue.systems) {
            ParticleRunState& s = system->m_State;
            if (!s.collisionBudgetShared)
                continue;
            s.collisionBudget = int(std::min<int64_t>(share, int64_t(system->m_Particles.Count())));
            left = std::max<int64_t>(left - s.collisionBudget, 0);
        }
        for (ParticleSystem* system : queue.systems) {
            ParticleRunState& s = system->m_State;
            if (!s.collisionBudgetShared)
                continue;
            const int64_t more = std::min<int64_t>(int64_t(system->m_Particles.Count()) - s.collisionBudget, left);
            s.collisionBudget += int(more);
            left -= more;
        }
    }
    for (ParticleSystem* system : queue.systems)
        system->m_State.collisionBudgetAssigned = system->m_State.collisionBudget;
    // Runs after the budgets are set, because taking part depends on a countdown of 0.
    for (ParticleSystem* system : queue.systems) {
        ParticleRunState& s = system->m_State;
        s.collisionCountdown = s.collisionCountdown > 0 ? s.collisionCountdown - 1 : s.collisionSkipPeriod;
    }
}

// Tells both objects about a collision, once per body. This relies on sorted events, where those
// of one body lie next to each other, so comparing with the last body is enough.
void ParticleSystem::SendCollisionMessages()
{
    GameObject* self = GetGameObjectPtr();
    if (self == nullptr)
        return;
    InstanceID last = 0;
    for (const ParticleCollisionEvent& event : m_Particles.PreviousCollisionEvents()) {
        if (event.bodyInstanceID == last)
            continue;
        auto* body = dynamic_cast<Component*>(Object::FindInstanceID(event.bodyInstanceID));
        GameObject* other = body != nullptr ? body->GetGameObjectPtr() : nullptr;
        if (other == nullptr)
            continue;
        last = event.bodyInstanceID;
        MessagePayload toSelf = MessagePayload::FromObject(ClassIDs::GameObject, other);
        self->SendInternalMessage(kOnParticleCollision, toSelf);
        // The handler may have destroyed this system's object.
        self = GetGameObjectPtr();
        if (self == nullptr)
            return;
        // Looked up again, because the handler of the first message may have destroyed the other
        // object.
        body = dynamic_cast<Component*>(Object::FindInstanceID(event.bodyInstanceID));
        other = body != nullptr ? body->GetGameObjectPtr() : nullptr;
        if (other == nullptr)
            continue;
        MessagePayload toOther = MessagePayload::FromObject(ClassIDs::GameObject, self);
        other->SendInternalMessage(kOnParticleCollision, toOther);
    }
}

// Both groups are awaited before any system is finished, since finishing one can write particles
// into another. The finishing loop reads the queue size on each pass, as deliveries can lengthen
// it.
void ParticleSystem::SyncAll()
{
    ParticleJobQueue& queue = Queue();
    if (!queue.pending)
        return;
    AwaitGroup(queue.scheduler, queue.groupA);
    AwaitGroup(queue.scheduler, queue.groupB);
    // In a frame this short `pending` stays set, so the finishing is left to a later call.
    if (FrameDeltaTime() < kMinFrameTime)
        return;
    // Deliveries may add targets to the queue; they are finished as well.
    for (size_t i = 0; i < queue.systems.size(); ++i)
        queue.systems[i]->FinishFrame();
    queue.pending = false;
}

void ParticleSystem::EndUpdateAll()
{
    SyncAll();
    ParticleJobQueue& queue = Queue();
    // Message handlers can change the queue, so its size is read again on each pass.
    for (size_t i = 0; i < queue.systems.size(); ++i) {
        ParticleSystem* system = queue.systems[i];
        if (!system->m_Collision->collisionMessages || !system->IsActiveInScene())
            continue;
        // Sorting brings the events of one body together, and the swap makes this frame's events
        // the previous set, from which SendCollisionMessages reads.
        system->m_Particles.SortCollisionEvents();
        system->m_Particles.SwapCollisionEvents();
        system->SendCollisionMessages();
    }
    for (size_t i = 0; i < queue.systems.size();) {
        ParticleSystem* system = queue.systems[i];
        // Playback ends here for systems that no longer emit and whose last particle has died. A
        // system that may still emit stays queued even when empty.
        if (system->m_Particles.Count() == 0 && system->m_State.playing && system->m_State.stopEmitting) {
            system->m_State.playing = false;
            system->LeaveQueue();
            continue;
        }
        ++i;
    }
}

// The base class is declared before the record that names it as the parent.
void DeclareParticleSystemClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::ParticleSystem, ClassIDs::Component, "ParticleSystem", sizeof(ParticleSystem),
                           &ProduceObject<ParticleSystem>, false, ComponentCallbackTraitsOf<ParticleSystem>());
}

// Lets systems hear when a mesh they use is changed or deleted, through the two handlers above.
void InitializeParticleSystemClass()
{
    RegisterMessageHandler(ClassIDs::ParticleSystem, kOnDidModifyMesh, &HandleMeshModified, 0);
    RegisterMessageHandler(ClassIDs::ParticleSystem, kOnDidModifyMeshDelete, &HandleMeshDeleted, ClassIDs::Mesh);
}
