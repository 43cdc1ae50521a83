#include "Runtime/geometry/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/geometry/particles/ParticleRandom.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/GameObject.h"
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

// The systems stepped each frame; each knows its own index.
struct ParticleJobQueue {
    LabeledArray<ParticleSystem*> systems{LabelAllocator<ParticleSystem*>(MemoryLabel::DynamicArray)};
    bool pending = false;
    int group = -1;
    JobScheduler* scheduler = nullptr;  // the one the running group belongs to
    JobScheduler* chosen = nullptr;     // null: the process-wide one
};

ParticleJobQueue& Queue()
{
    static ParticleJobQueue queue;
    return queue;
}

float FrameDeltaTime()
{
    return HasManagerInSlot(kTimeManagerSlot) ? TimeManagerInstance().GetDeltaTime() : 0.0f;
}

float FixedStepLength()
{
    return HasManagerInSlot(kTimeManagerSlot) ? TimeManagerInstance().GetFixedDeltaTime() : 0.02f;
}

void* StepJob(void* system)
{
    auto* particles = static_cast<ParticleSystem*>(system);
    particles->Step(particles->GetJobTimeStep(), false);
    return nullptr;
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.MakeIdentity();
    return m;
}

} // namespace

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Size(std::make_unique<SizeModule>()), m_Rotation(std::make_unique<RotationModule>()),
      m_Color(std::make_unique<ColorModule>()), m_UV(std::make_unique<UVModule>()),
      m_Velocity(std::make_unique<VelocityModule>()), m_Force(std::make_unique<ForceModule>()),
      m_ExternalForces(std::make_unique<ExternalForcesModule>()),
      m_ClampVelocity(std::make_unique<ClampVelocityModule>()), m_SizeBySpeed(std::make_unique<SizeBySpeedModule>()),
      m_RotationBySpeed(std::make_unique<RotationBySpeedModule>()),
      m_ColorBySpeed(std::make_unique<ColorBySpeedModule>()), m_Collision(std::make_unique<CollisionModule>()),
      m_Sub(std::make_unique<SubModule>())
{
}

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

void ParticleSystem::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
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
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void ParticleSystem::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    m_Initial.Awake(m_Main);
    if (IsActiveInScene() && mode != 0) {
        PrepareFrame(0.0f);
        if (IsPlayModeActive() && m_Main.playOnAwake && mode != kAwakeAfterPropertyChange)
            Play(true);
    }
    if (m_Particles.Count() > 0 || m_State.playing)
        JoinQueue();
}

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
    if (m_State.restartPending) {
        if (!m_Main.prewarm)
            m_State.delayRemaining = m_Main.startDelay;
        else if (prewarmAllowed && m_Main.looping)
            Simulate(true, 0.0f);
        m_State.playing = true;
        m_State.time = 0.0f;
        m_State.loopCount = 0;
        m_State.accumulatedTime = 0.0f;
        m_State.emissionState = ParticleEmissionState{};
    }
    JoinQueue();
}

void ParticleSystem::ClearParticles(bool finish)
{
    m_Particles.Resize(0);
    if (m_State.stopEmitting) {
        m_State.playing = false;
        LeaveQueue();
    }
    if (finish)
        UpdateBounds();
}

void ParticleSystem::Simulate(bool restart, float t)
{
    // No job may step this system while it is simulated here (it may be
    // reached from an awake during the frame).
    SyncAll();
    float remaining = t;
    if (restart) {
        m_Initial.ResetSeed(m_Main);
        m_State.restartPending = true;
        m_State.stopEmitting = true;
        ClearParticles(true);
        Play(false);
        if (m_State.delayRemaining > 0.0f) {
            m_State.delayRemaining -= remaining;
            remaining = std::max(-m_State.delayRemaining, 0.0f);
            m_State.delayRemaining = std::max(m_State.delayRemaining, 0.0f);
        }
    } else {
        m_State.playing = true;
    }
    PrepareFrame(remaining);
    Step(remaining, true);
    m_State.playing = false;
    m_State.restartPending = false;
    LeaveQueue();
}

bool ParticleSystem::IsAlive() const
{
    return m_State.playing || !m_State.restartPending || m_Particles.Count() > 0;
}

// ---- The step ----

void ParticleSystem::Step(float frameDt, bool fixed)
{
    const float dt = std::max(m_Main.speed, 0.0f) * frameDt;
    float h = dt;
    if (fixed)
        h = FixedStepLength();
    else if (dt > kMaxStepLength)
        h = dt / std::ceil(dt / kMaxStepLength);
    if (!(h >= kMinStepLength))
        return;
    if (m_State.playing) {
        m_State.accumulatedTime += dt;
        const bool emits = m_Emission.enabled && !m_State.stopEmitting && !m_State.isSubEmitterTarget;
        if (m_Emission.m_Type == EmissionModule::kByDistance && emits) {
            float t1 = m_State.accumulatedTime + m_State.time;
            t1 = m_Main.looping ? std::fmod(t1, m_Main.lengthInSec) : std::min(t1, m_Main.lengthInSec);
            const ParticleEmissionCount emitted = m_Emission.CalculateEmission(
                m_State.emissionState, m_State.emitterVelocity, m_State.time, t1, dt, m_Main.lengthInSec);
            Emit(emitted.count, emitted.spreadCount, t1, dt, 0);
        }
        StepLoop(h);
    }
    UpdateBounds();
}

void ParticleSystem::StepLoop(float h)
{
    ParticleRunState& s = m_State;
    if (s.delayRemaining > 0.0f) {
        s.delayRemaining -= s.accumulatedTime;
        s.accumulatedTime = std::max(-s.delayRemaining, 0.0f);
        s.delayRemaining = std::max(s.delayRemaining, 0.0f);
    }
    if (s.accumulatedTime < h)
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
    for (int n = 0; s.accumulatedTime >= h; ++n) {
        const float t0 = s.time;
        s.time += h;
        if (m_Main.looping && s.time > m_Main.lengthInSec) {
            s.time -= m_Main.lengthInSec;
            ++s.loopCount;
        }
        if (!m_Main.looping)
            s.time = std::min(s.time, m_Main.lengthInSec);
        if (!m_Main.looping && s.time >= m_Main.lengthInSec) {
            s.restartPending = true;
            s.stopEmitting = true;
        }
        UpdateParticles(0, h);
        if (m_Emission.m_Type != EmissionModule::kByDistance && !s.stopEmitting && !s.isSubEmitterTarget) {
            ParticleEmissionCount emitted;
            if (m_Emission.enabled)
                emitted = m_Emission.CalculateEmission(s.emissionState, s.emitterVelocity, t0, s.time, h,
                                                       m_Main.lengthInSec);
            Emit(emitted.count, emitted.spreadCount, s.time, h, std::max(steps - n - 1, 0));
        }
        s.accumulatedTime -= h;
    }
}

void ParticleSystem::Emit(int count, int spreadCount, float t, float h, int remainingSteps)
{
    if (count <= 0)
        return;
    const size_t cap = size_t(std::max(m_Initial.maxNumParticles, 0));
    size_t first = m_Particles.Count();
    if (first > cap) {
        m_Particles.Resize(cap);
        first = cap;
    }
    const size_t end = std::min(cap, first + size_t(count));
    if (end == first)
        return;
    m_Particles.Resize(end);
    StartParticles(first, spreadCount, h, t, remainingSteps);
}

void ParticleSystem::StartParticles(size_t first, int spreadCount, float h, float t, int remainingSteps)
{
    ParticleArrays& p = m_Particles;
    const Matrix4x4f birthMatrix = m_Main.moveWithTransform ? Identity() : m_State.emitterMatrix;
    m_Initial.OnBirth(m_Main, p, birthMatrix, first, t);
    const Vector3f inherited = m_State.emitterVelocity * m_Initial.inheritVelocity;
    const float normalized = t / m_Main.lengthInSec;
    MinMaxCurve& speed = m_Initial.startSpeed;
    const bool fast = speed.UsesFastForms();
    for (size_t i = first; i < p.Count(); ++i) {
        const float u = ParticleRandom01(p.randomSeed[i], kStartSpeedRandomOffset);
        const float factor = fast ? speed.EvaluateFast(normalized, u) : speed.Evaluate(normalized, u);
        p.velocity[i] = p.velocity[i] * factor + inherited;
    }
    const ParticleEmissionState& e = m_State.emissionState;
    const Vector3f& v = m_State.emitterVelocity;
    size_t i = first;
    while (i < p.Count()) {
        const size_t j = i - first;
        const float share = j >= size_t(spreadCount) ? 0.0f : std::clamp((float(j) + e.remainder) * e.interval, 0.0f, 1.0f);
        const float dt = share * h;
        InitialModule::OnStep(p, i, i + 1, m_State.gravity, dt);
        p.position[i] = p.position[i] - v * ((share + float(remainingSteps)) * h);
        p.lifetime[i] -= dt;
        if (p.lifetime[i] < 0.0f) {
            p.KillParticle(i);
            continue;
        }
        p.position[i] = p.position[i] + (p.velocity[i] + p.animatedVelocity[i]) * dt;
        if (p.HasRotationalSpeed())
            p.rotation[i] += p.rotationalSpeed[i] * dt;
        ++i;
    }
}

void ParticleSystem::UpdateParticles(size_t first, float h)
{
    InitialModule::OnStep(m_Particles, first, m_Particles.Count(), m_State.gravity, h);
    IntegrateParticles(first, h);
}

void ParticleSystem::IntegrateParticles(size_t first, float h)
{
    ParticleArrays& p = m_Particles;
    for (size_t i = first; i < p.Count();) {
        p.lifetime[i] -= h;
        if (p.lifetime[i] < 0.0f)
            p.KillParticle(i);
        else
            ++i;
    }
    const size_t count = p.Count();
    for (size_t i = first; i < count; ++i)
        p.position[i] = p.position[i] + (p.velocity[i] + p.animatedVelocity[i]) * h;
    if (p.HasRotationalSpeed())
        for (size_t i = first; i < count; ++i)
            p.rotation[i] += p.rotationalSpeed[i] * h;
}

void ParticleSystem::UpdateBounds()
{
    const ParticleArrays& p = m_Particles;
    if (p.Count() == 0) {
        m_State.boundsMin = m_State.boundsMax = Vector3f();
        return;
    }
    Vector3f low = p.position[0];
    Vector3f high = p.position[0];
    for (const Vector3f& at : p.position) {
        low = Vector3f(std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z));
        high = Vector3f(std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z));
    }
    m_State.boundsMin = low;
    m_State.boundsMax = high;
}

// ---- The frame ----

void ParticleSystem::PrepareFrame(float dt)
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform != nullptr) {
        const Vector3f previous = m_State.emitterMatrix.GetPosition();
        m_State.emitterMatrix = transform->GetLocalToWorldMatrixNoScale();
        if (!Matrix4x4f::InvertAffine(m_State.emitterMatrix, m_State.emitterInverse))
            m_State.emitterInverse.MakeIdentity();
        m_State.emitterScale = transform->GetLossyScale();
        if (m_State.playing && dt > kMinFrameTime)
            m_State.emitterVelocity = m_Main.moveWithTransform
                                          ? Vector3f()
                                          : (m_State.emitterMatrix.GetPosition() - previous) * (1.0f / dt);
    }
    m_State.gravity = m_Initial.GetGravity(m_Main, m_State.emitterMatrix);
}

void ParticleSystem::JoinQueue()
{
    if (m_QueueIndex >= 0)
        return;
    ParticleJobQueue& queue = Queue();
    m_QueueIndex = int(queue.systems.size());
    queue.systems.push_back(this);
}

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
    SyncAll();
    for (size_t i = 0; i < queue.systems.size();) {
        ParticleSystem* system = queue.systems[i];
        if (!system->IsActiveInScene()) {
            system->LeaveQueue();
            continue;
        }
        system->PrepareFrame(dt);
        system->m_JobTimeStep = dt;
        ++i;
    }
    queue.pending = true;
    queue.scheduler = queue.chosen != nullptr ? queue.chosen : JobSchedulerInstance();
    queue.group = -1;
    const int count = int(queue.systems.size());
    if (queue.scheduler != nullptr && count > 0)
        queue.group = queue.scheduler->OpenGroup(count);
    for (ParticleSystem* system : queue.systems) {
        if (queue.group < 0 || !queue.scheduler->EnqueueJob(queue.group, &StepJob, system, nullptr))
            system->Step(dt, false);
    }
}

void ParticleSystem::SyncAll()
{
    ParticleJobQueue& queue = Queue();
    if (!queue.pending)
        return;
    if (queue.group >= 0) {
        queue.scheduler->AwaitGroup(queue.group);
        queue.group = -1;
    }
    if (FrameDeltaTime() >= kMinFrameTime)
        queue.pending = false;
}

void ParticleSystem::EndUpdateAll()
{
    SyncAll();
    ParticleJobQueue& queue = Queue();
    for (size_t i = 0; i < queue.systems.size();) {
        ParticleSystem* system = queue.systems[i];
        if (system->m_Particles.Count() == 0 && system->m_State.playing && system->m_State.stopEmitting) {
            system->m_State.playing = false;
            system->LeaveQueue();
            continue;
        }
        ++i;
    }
}

void DeclareParticleSystemClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::ParticleSystem, ClassIDs::Component, "ParticleSystem", sizeof(ParticleSystem),
                           &ProduceObject<ParticleSystem>, false);
}
