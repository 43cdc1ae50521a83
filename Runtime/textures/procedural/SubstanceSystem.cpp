/*
 * Moves procedural materials through linking, computation and upload as records passed between
 * lock-guarded lists. A material without a kit handle goes into m_Waiting and is linked in a
 * batch; a computation is a record that goes from m_Queue to m_Current and, if it started, to
 * m_Finished, where Update uploads its pixels. Input values set ahead of a computation sit in
 * m_Pending until QueueComputation turns that record into a queued one. The kit's callbacks find
 * their material through m_Current. Where locks nest, the order is animated, linking, waiting,
 * pending, queue, current; new code must keep to it or two threads can block each other.
 */
#include "Runtime/textures/procedural/SubstanceSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <pthread.h>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"
#include "Runtime/textures/procedural/SubstanceLinker.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/player/TimeManager.h"

namespace {

// Set by Create and cleared by Destroy without a lock, so neither may run at the same time as the
// other or as a first use from another thread.
SubstanceSystem* g_System = nullptr;
// Each step computes at most one record, so a wake handles up to 40; what is left waits for the
// next Wake.
constexpr int kStepsPerBurst = 40;
// Counts records, not textures: one record can upload several outputs. Records over the limit stay
// in m_Finished for the next Update.
constexpr int kUploadsPerUpdate = 41;

using Lock = std::lock_guard<RecursiveMutex>;

bool IsPlayerInPlayMode()
{
    return IsPlayModeActive();
}

// The time manager's current time; 0 without one.
double SubstanceCurrentTime()
{
    // The slot is tested first, so TimeManagerInstance() is called only when a time manager is
    // registered.
    return ManagerFromSlot(kTimeManagerSlot) != nullptr ? TimeManagerInstance().GetCurTime() : 0.0;
}

template <class T>
bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Linear search; the caller holds the lock of the list it passes. Returns the first match, or null
// when the material has no record there.
SubstancePendingRecord* FindRecord(const std::vector<SubstancePendingRecord*>& list, ProceduralMaterial* material)
{
    for (SubstancePendingRecord* record : list)
        if (record->material == material)
            return record;
    return nullptr;
}

}  // namespace

// The reverse of a usual lock guard: the caller must hold the registry lock on entry and holds it
// again when the scope ends, early returns included.
RegistryUnlockScope::RegistryUnlockScope()
{
    Object::UnlockRegistry();
}

RegistryUnlockScope::~RegistryUnlockScope()
{
    Object::LockRegistry();
}

void BuildKitHardResources(uint64_t budgetBytes, uint8_t record[kKitHardResourcesSize])
{
    // Clearing comes first because only the core marks and the budget are written afterwards. The
    // marks fill bytes 4 to 35: one for core 0 at index 4, then 31 bytes from index 5.
    std::memset(record, 0, kKitHardResourcesSize);
    record[4] = 9;
    std::memset(record + 5, 1, 31);
    // Copied as bytes because the record is a plain byte array with no alignment promise for a
    // uint64; the value keeps the machine's byte order.
    std::memcpy(record + kKitHardResourcesBudgetOffset, &budgetBytes, sizeof(budgetBytes));
}

SubstanceSystem* SubstanceSystem::Instance()
{
    return g_System;
}

void SubstanceSystem::Create()
{
    // A second call keeps the existing system, so its thread and queued records are left alone.
    if (g_System == nullptr)
        g_System = ORVANE_NEW(SubstanceSystem, MemoryLabel::Substance)();
}

void SubstanceSystem::Destroy()
{
    SubstanceSystem* system = g_System;
    // Cleared before the delete, so code that calls Instance() during the teardown gets null
    // instead of a half-destroyed object.
    g_System = nullptr;
    ORVANE_DELETE(system, MemoryLabel::Substance);
}

SubstanceSystem::SubstanceSystem()
{
    // The system passes itself as the context's user pointer. If creation fails, no callback is
    // set and m_KitContext is not handed to the kit in the destructor when it is null.
    if (SubstanceKit::CreateContext(&m_KitContext, this, 0x10003, 0) == kKitSuccess) {
        SubstanceKit::SetCallback(m_KitContext, kKitCallbackMalloc, reinterpret_cast<KitAnyCallback>(&OnMalloc));
        SubstanceKit::SetCallback(m_KitContext, kKitCallbackFree, reinterpret_cast<KitAnyCallback>(&OnFree));
        SubstanceKit::SetCallback(m_KitContext, kKitCallbackInputImage,
                                  reinterpret_cast<KitAnyCallback>(&OnInputImage));
        SubstanceKit::SetCallback(m_KitContext, kKitCallbackIgnored, nullptr);
        SubstanceKit::SetCallback(m_KitContext, kKitCallbackMemoryShortage,
                                  reinterpret_cast<KitAnyCallback>(&OnMemoryShortage));
        SubstanceKit::SetCallback(m_KitContext, kKitCallbackOutputCompleted,
                                  reinterpret_cast<KitAnyCallback>(&OnOutputCompleted));
    }
    // Comes last, so the callbacks are in place before the thread can reach the kit.
    StartThread();
}

SubstanceSystem::~SubstanceSystem()
{
    // The thread is joined first, since a step still running could use the context and the lists
    // released below.
    StopThread();
    if (m_KitContext != nullptr)
        SubstanceKit::ReleaseContext(m_KitContext);
    m_KitContext = nullptr;
    // The lists own their records. m_Waiting and m_Animated hold plain material pointers that
    // belong to others, so nothing is freed for them.
    for (auto* list : {&m_Pending, &m_Queue, &m_Finished})
        for (SubstancePendingRecord* record : *list)
            FreeRecord(record);
}

void SubstanceSystem::StartThread()
{
    if (m_Thread.IsRunning())
        return;
    // Reset here because an earlier StopThread leaves the flag set, and the new thread would leave
    // its loop at once.
    m_Stop.store(false);
    // Priority 0 is the thread's default here: no change is asked for.
    m_Thread.SetName("OrvaneSubstanceThread");
    m_Thread.Start(&ThreadMain, this);
}

void SubstanceSystem::StopThread()
{
    if (!m_Thread.IsRunning())
        return;
    // Stored before the signal: the thread sleeps on the semaphore and reads the flag right after
    // waking. In the other order it could miss the stop and go back to sleep with nobody left to
    // signal it.
    m_Stop.store(true);
    m_Semaphore.Signal();
    m_Thread.Join(true);
}

void* SubstanceSystem::ThreadMain(void* argument)
{
    // The OS keeps 15 characters of a thread name.
    pthread_setname_np(pthread_self(), "OrvaneSubstance");
    auto* system = static_cast<SubstanceSystem*>(argument);
    while (!system->m_Stop.load()) {
        system->m_Semaphore.WaitForSignal();
        if (system->m_Stop.load())
            break;
        // Steps with an empty queue return early but still look for materials to link, so work
        // that arrives during the burst can be taken up without another signal.
        for (int step = 0; step < kStepsPerBurst; ++step)
            system->ProcessStep();
        // Lowers the wake flag from 1 to 0 so that Wake can post again. The weak exchange may fail
        // without cause or find 0 already there; reloading expected covers both, as exchanging 0
        // for 0 also ends the loop.
        int32_t expected = 1;
        while (!system->m_WakeFlag.compare_exchange_weak(expected, 0))
            expected = system->m_WakeFlag.load();
    }
    return nullptr;
}

void SubstanceSystem::FreeRecord(SubstancePendingRecord* record)
{
    if (record == nullptr)
        return;
    // The pixels came from OnMalloc and belong to the record, so they are released here with the
    // same memory label. Null records are accepted.
    for (auto& [texture, output] : record->outputs)
        ORVANE_FREE(MemoryLabel::Substance, output.pixels);
    ORVANE_DELETE(record, MemoryLabel::Substance);
}

void SubstanceSystem::SetSizes()
{
    m_PendingSize.store(m_Pending.size(), std::memory_order_relaxed);
    m_QueueSize.store(m_Queue.size(), std::memory_order_relaxed);
    m_FinishedSize.store(m_Finished.size(), std::memory_order_relaxed);
    m_WaitingSize.store(m_Waiting.size(), std::memory_order_relaxed);
}

void SubstanceSystem::ProcessStep()
{
    // Linking goes first because it can queue computations, and the first of them can then be
    // computed in this same step.
    LinkWaitingMaterials();
    SubstancePendingRecord* record = nullptr;
    {
        Lock queueLock(m_QueueLock);
        if (m_Queue.empty())
            return;
        // Taken while the queue lock is still held, so the record passes from m_Queue to m_Current
        // in one move. RemoveMaterial clears the queue and then polls m_Current, and would
        // otherwise miss a record between the two.
        Lock currentLock(m_CurrentLock);
        record = m_Queue.front();
        m_Current = record;
        m_HasCurrent.store(true, std::memory_order_relaxed);
        m_Queue.erase(m_Queue.begin());
        m_QueueSize.store(m_Queue.size(), std::memory_order_relaxed);
    }
    // Values collected in the record reach the material only now, on this thread, just before its
    // computation reads them.
    ProceduralMaterial* material = record->material;
    for (const auto& [name, value] : record->inputValues)
        material->SetInputValue(name, value);
    // The map serves one computation. Entries left from the previous one could route a completed
    // output to another material's texture.
    m_OutputMap.clear();
    const bool started = material->StartComputation(record->outputs);
    // LinkWaitingMaterials marks the last material of a batch. The queue is first in, first out,
    // so those queued ahead of it are done by now; the handle can go back to its idle budget and
    // the input images can be freed.
    if (material->HasFlag(ProceduralMaterial::kFlagLastOfBatch)) {
        ApplyMemoryBudget(material, false, false);
        material->FreeTextureInputImages();
        material->ClearFlag(ProceduralMaterial::kFlagLastOfBatch);
    }
    if (started) {
        Lock finishedLock(m_FinishedLock);
        // Stored before m_Current is cleared below, so code that waits for m_Current and then
        // searches m_Finished, as RemoveMaterial does, finds the result.
        m_Finished.push_back(record);
        m_FinishedSize.store(m_Finished.size(), std::memory_order_relaxed);
    } else {
        FreeRecord(record);
    }
    Lock currentLock(m_CurrentLock);
    m_Current = nullptr;
    m_HasCurrent.store(false, std::memory_order_relaxed);
}

void SubstanceSystem::LinkWaitingMaterials()
{
    // Runs on every step, so the usual case of nothing to link costs one relaxed load and no lock.
    if (m_WaitingSize.load(std::memory_order_relaxed) == 0)
        return;
    // Held for the whole batch. The removal methods take the same lock, so a material in the
    // copied batch cannot be removed while it is being linked.
    Lock linkingLock(m_LinkingLock);
    std::vector<ProceduralMaterial*> batch;
    {
        Lock waitingLock(m_WaitingLock);
        // Copied, not moved out: the materials stay in m_Waiting while they are linked, so HasWork
        // and IsIdle still see work in progress.
        batch = m_Waiting;
    }
    PackSubstances(batch);
    for (ProceduralMaterial* material : batch) {
        if (!material->HasFlag(ProceduralMaterial::kFlagBroken)) {
            // In play mode a material with behavior 0 or 5 is linked but not computed unless
            // kFlagGenerateAnyway is set. Behavior 2, for example, is queued at once, and outside
            // play mode the behavior does not matter.
            const int32_t behavior = material->GetLoadingBehavior();
            if (material->HasFlag(ProceduralMaterial::kFlagGenerateAnyway) || !IsPlayerInPlayMode() ||
                (behavior != 0 && behavior != 5))
                QueueComputation(material);
        }
        // Leaves the waiting list only after it was queued, so there is no moment when the
        // material is in neither list. Taking them off one by one also lets WaitUntilIdle report
        // progress.
        Lock waitingLock(m_WaitingLock);
        auto found = std::find(m_Waiting.begin(), m_Waiting.end(), material);
        if (found != m_Waiting.end())
            m_Waiting.erase(found);
        m_WaitingSize.store(m_Waiting.size(), std::memory_order_relaxed);
    }
    // Still in time although the materials are already queued: ProcessStep takes from the queue
    // only after this method returns.
    if (!batch.empty())
        batch.back()->SetFlag(ProceduralMaterial::kFlagLastOfBatch);
}

void SubstanceSystem::QueueComputation(ProceduralMaterial* material)
{
    if (material->HasFlag(ProceduralMaterial::kFlagBroken))
        return;
    if (material->GetSubstanceHandle() == nullptr) {
        // An explicit request must survive the detour through linking. Without the flag,
        // LinkWaitingMaterials would link a behavior 0 or 5 material in play mode and then leave
        // it uncomputed.
        const int32_t behavior = material->GetLoadingBehavior();
        if (IsPlayerInPlayMode() && (behavior == 0 || behavior == 5))
            material->SetFlag(ProceduralMaterial::kFlagGenerateAnyway);
        QueueLinking(material);
        return;
    }
    {
        // A first look under the queue lock alone. It is repeated below with both locks held,
        // because another thread may queue the material in between.
        Lock queueLock(m_QueueLock);
        if (FindRecord(m_Queue, material) != nullptr)
            return;
    }
    Lock pendingLock(m_PendingLock);
    Lock queueLock(m_QueueLock);
    if (FindRecord(m_Queue, material) != nullptr)
        return;
    auto pending = std::find_if(m_Pending.begin(), m_Pending.end(),
                                [material](SubstancePendingRecord* r) { return r->material == material; });
    // Reuses the pending record, so values set earlier travel with this computation. A material
    // has at most one queued record, but one that is being computed is no longer in m_Queue and
    // can be queued again.
    if (pending != m_Pending.end()) {
        m_Queue.push_back(*pending);
        m_Pending.erase(pending);
    } else {
        SubstancePendingRecord* record = ORVANE_NEW(SubstancePendingRecord, MemoryLabel::Substance)();
        record->material = material;
        m_Queue.push_back(record);
    }
    m_PendingSize.store(m_Pending.size(), std::memory_order_relaxed);
    m_QueueSize.store(m_Queue.size(), std::memory_order_relaxed);
}

void SubstanceSystem::QueueLinking(ProceduralMaterial* material)
{
    // Materials that failed to link or already have a handle are refused, so nothing is linked
    // twice through this path.
    if (material->HasFlag(ProceduralMaterial::kFlagBroken) || material->GetSubstanceHandle() != nullptr)
        return;
    SubstancePendingRecord* pending = nullptr;
    {
        Lock pendingLock(m_PendingLock);
        auto found = std::find_if(m_Pending.begin(), m_Pending.end(),
                                  [material](SubstancePendingRecord* r) { return r->material == material; });
        if (found != m_Pending.end()) {
            pending = *found;
            m_Pending.erase(found);
            m_PendingSize.store(m_Pending.size(), std::memory_order_relaxed);
        }
    }
    // The record is already off the list, so its values are applied without the pending lock. They
    // go straight into the material, where values for a material without a handle belong.
    if (pending != nullptr) {
        for (const auto& [name, value] : pending->inputValues)
            material->SetInputValue(name, value);
        FreeRecord(pending);
    }
    Lock waitingLock(m_WaitingLock);
    if (!Contains(m_Waiting, material))
        m_Waiting.push_back(material);
    m_WaitingSize.store(m_Waiting.size(), std::memory_order_relaxed);
}

void SubstanceSystem::QueueInputValue(ProceduralMaterial* material, const CoreString& name,
                                      const SubstanceInputValue& value)
{
    // Values change under the input lock, taken before any queue lock.
    Lock inputLock(ProceduralMaterial::InputLock());
    if (material->HasFlag(ProceduralMaterial::kFlagBroken))
        return;
    // Without a handle there is no record to fill: the value is stored in the material itself and
    // is there when the material is linked.
    if (material->GetSubstanceHandle() == nullptr) {
        material->SetInputValue(name, value);
        return;
    }
    {
        Lock queueLock(m_QueueLock);
        // The newest value for a name wins. Setting one input to 0.2 and then 0.7 before the
        // computation starts leaves a single entry with 0.7.
        if (SubstancePendingRecord* record = FindRecord(m_Queue, material)) {
            record->inputValues[name] = value;
            return;
        }
    }
    {
        Lock pendingLock(m_PendingLock);
        if (SubstancePendingRecord* record = FindRecord(m_Pending, material)) {
            record->inputValues[name] = value;
            return;
        }
    }
    Lock waitingLock(m_WaitingLock);
    if (Contains(m_Waiting, material)) {
        material->SetInputValue(name, value);
        return;
    }
    // Also reached while the material is being computed: the running record is left untouched and
    // the new value waits in m_Pending. It is lost at the next Update unless QueueComputation
    // claims it first.
    SubstancePendingRecord* record = ORVANE_NEW(SubstancePendingRecord, MemoryLabel::Substance)();
    record->material = material;
    record->inputValues[name] = value;
    Lock pendingLock(m_PendingLock);
    m_Pending.push_back(record);
    m_PendingSize.store(m_Pending.size(), std::memory_order_relaxed);
}

bool SubstanceSystem::HasWork() const
{
    // The counters are only hints read without locks. A change missed here shows up in a later
    // frame, and each list is checked again under its own lock before it is used.
    return m_WaitingSize.load(std::memory_order_relaxed) != 0 || m_PendingSize.load(std::memory_order_relaxed) != 0 ||
           m_QueueSize.load(std::memory_order_relaxed) != 0 || m_FinishedSize.load(std::memory_order_relaxed) != 0 ||
           m_HasCurrent.load(std::memory_order_relaxed);
}

void SubstanceSystem::Wake()
{
    // Only the change from 0 to 1 posts the semaphore. Many calls during one burst therefore leave
    // at most one signal, not a pile of empty bursts.
    int32_t expected = 0;
    if (m_WakeFlag.compare_exchange_strong(expected, 1))
        m_Semaphore.Signal();
}

void SubstanceSystem::Update(bool force)
{
    // Idle frames cost a few relaxed loads: no lock, no semaphore post.
    const bool work = HasWork();
    if (work) {
        Wake();
        DropPendingInputs();
    }
    // Animations stand still during WaitUntilIdle, which sets m_WaitingFlag, and during a forced
    // update.
    if (!force && !m_Animated.empty() && !m_WaitingFlag.load(std::memory_order_relaxed)) {
        Lock animatedLock(m_AnimatedLock);
        const float now = float(SubstanceCurrentTime());
        for (ProceduralMaterial* material : m_Animated)
            material->UpdateAnimation(now);
    }
    if (!work)
        return;
    UploadFinished();
    // Comes after the upload, so finished results are kept while computations not yet started are
    // thrown away. The one in m_Current runs on.
    if (force && m_QueueSize.load(std::memory_order_relaxed) != 0) {
        Lock queueLock(m_QueueLock);
        for (SubstancePendingRecord* record : m_Queue)
            FreeRecord(record);
        m_Queue.clear();
        m_QueueSize.store(0, std::memory_order_relaxed);
    }
}

// Values nobody asked to compute last only until the next Update: a caller must queue the
// computation in the same frame for them to count.
void SubstanceSystem::DropPendingInputs()
{
    if (m_PendingSize.load(std::memory_order_relaxed) == 0)
        return;
    Lock pendingLock(m_PendingLock);
    while (!m_Pending.empty()) {
        FreeRecord(m_Pending.back());
        m_Pending.pop_back();
    }
    m_PendingSize.store(0, std::memory_order_relaxed);
}

void SubstanceSystem::UploadFinished()
{
    for (int left = kUploadsPerUpdate; left > 0 && m_FinishedSize.load(std::memory_order_relaxed) != 0; --left) {
        SubstancePendingRecord* record = nullptr;
        {
            // The lock covers only taking the record off the list. The upload runs without it, so
            // the substance thread can add results meanwhile.
            Lock finishedLock(m_FinishedLock);
            if (m_Finished.empty())
                break;
            record = m_Finished.front();
            m_Finished.erase(m_Finished.begin());
            m_FinishedSize.store(m_Finished.size(), std::memory_order_relaxed);
        }
        // Whatever pointer is left in output.pixels after the upload is freed with the record.
        for (auto& [texture, output] : record->outputs)
            texture->UploadGenerated(output);
        FreeRecord(record);
    }
}

bool SubstanceSystem::IsIdle()
{
    {
        Lock lock(m_WaitingLock);
        if (!m_Waiting.empty())
            return false;
    }
    {
        Lock lock(m_PendingLock);
        if (!m_Pending.empty())
            return false;
    }
    {
        Lock lock(m_QueueLock);
        if (!m_Queue.empty())
            return false;
    }
    {
        Lock lock(m_FinishedLock);
        if (!m_Finished.empty())
            return false;
    }
    Lock lock(m_CurrentLock);
    return m_Current == nullptr;
}

void SubstanceSystem::WaitUntilIdle(Progress* progress)
{
    m_WaitingFlag.store(true);
    size_t waiting = m_WaitingSize.load();
    // Counts only materials waiting for linking; queued computations do not move the progress
    // value.
    if (progress != nullptr)
        progress->total += float(waiting);
    while (!IsIdle()) {
        // Only the main thread uploads, so a wait on another thread relies on the main thread to
        // keep calling Update and empty m_Finished.
        if (CurrentThreadIsMainThread())
            Update(false);
        else if (m_HasCurrent.load() == false)
            Wake();
        const size_t now = m_WaitingSize.load();
        if (progress != nullptr) {
            // The subtraction is guarded because the counts are unsigned and new materials may
            // arrive. With 4 waiting at the start and 1 left, done grows by 3 and the result is 3
            // / 4 = 0.75 at weight 1; a rise adds 0.
            progress->done = std::min(progress->done + float(waiting > now ? waiting - now : 0), progress->total);
            if (progress->result != nullptr)
                *progress->result = progress->total == 0 ? 1.0f : progress->done * progress->weight / progress->total;
        }
        waiting = now;
        Thread::SleepSeconds(0.001);
    }
    m_WaitingFlag.store(false);
}

void SubstanceSystem::AddAnimated(ProceduralMaterial* material)
{
    // Listed once at most, so Update advances it once per frame.
    if (material->HasFlag(ProceduralMaterial::kFlagAnimated) && !Contains(m_Animated, material)) {
        Lock animatedLock(m_AnimatedLock);
        m_Animated.push_back(material);
    }
}

void SubstanceSystem::RemoveFromWaitingLocked(ProceduralMaterial* material)
{
    auto found = std::find(m_Waiting.begin(), m_Waiting.end(), material);
    if (found != m_Waiting.end())
        m_Waiting.erase(found);
    m_WaitingSize.store(m_Waiting.size(), std::memory_order_relaxed);
}

// The lock keeps m_Current from changing while the test reads its material. The test must be quick
// and must not wait for the substance thread.
bool SubstanceSystem::CurrentUses(bool (*matches)(ProceduralMaterial*, const void*), const void* what)
{
    Lock currentLock(m_CurrentLock);
    return m_Current != nullptr && matches(m_Current->material, what);
}

// Clears the stages in the order work flows, since linking can still fill the queue and the queue
// feeds m_Current. It must not be called from within a computation on the substance thread,
// because the wait below would then wait for itself.
void SubstanceSystem::RemoveMaterial(ProceduralMaterial* material)
{
    // Set at the end of a first removal, so removing a material again, for instance once for each
    // of its textures, does nothing.
    if (material->HasFlag(ProceduralMaterial::kFlagRemoved))
        return;
    {
        Lock animatedLock(m_AnimatedLock);
        auto found = std::find(m_Animated.begin(), m_Animated.end(), material);
        if (found != m_Animated.end())
            m_Animated.erase(found);
        // Waits for a batch in progress, which works from its own copy of the list and would not
        // notice an erase from m_Waiting.
        Lock linkingLock(m_LinkingLock);
        Lock waitingLock(m_WaitingLock);
        RemoveFromWaitingLocked(material);
    }
    {
        Lock queueLock(m_QueueLock);
        std::erase_if(m_Queue, [material](SubstancePendingRecord* record) {
            if (record->material != material)
                return false;
            // Freeing inside the test works because erase_if calls it exactly once per element and
            // drops those that return true without reading the record again.
            FreeRecord(record);
            return true;
        });
        m_QueueSize.store(m_Queue.size(), std::memory_order_relaxed);
    }
    // Linked materials can share one data record, so a computation of another material on the same
    // data must end too. Two materials without linked data both have null there, which does not
    // count as sharing.
    auto sharesLinkedData = [](ProceduralMaterial* current, const void* what) {
        auto* removed = static_cast<const ProceduralMaterial*>(what);
        return current == removed ||
               (removed->GetLinkedData() != nullptr && current->GetLinkedData() == removed->GetLinkedData());
    };
    while (CurrentUses(sharesLinkedData, material))
        Thread::SleepSeconds(0.001);
    {
        Lock finishedLock(m_FinishedLock);
        SubstancePendingRecord* record = FindRecord(m_Finished, material);
        if (record != nullptr) {
            m_Finished.erase(std::find(m_Finished.begin(), m_Finished.end(), record));
            FreeRecord(record);
        }
        m_FinishedSize.store(m_Finished.size(), std::memory_order_relaxed);
    }
    {
        // BeginComputation dereferences m_Active under this lock, so clearing it here keeps it
        // from reaching a removed material.
        Lock budgetLock(m_BudgetLock);
        if (m_Active == material)
            m_Active = nullptr;
    }
    // Pending values never read their material; they go at the next Update,
    // but must not outlive it when the material goes first.
    {
        Lock pendingLock(m_PendingLock);
        std::erase_if(m_Pending, [material](SubstancePendingRecord* record) {
            if (record->material != material)
                return false;
            FreeRecord(record);
            return true;
        });
        m_PendingSize.store(m_Pending.size(), std::memory_order_relaxed);
    }
    material->SetFlag(ProceduralMaterial::kFlagRemoved);
}

void SubstanceSystem::RemoveTexture(ProceduralTexture* texture)
{
    // Works through the owner: the material leaves the system as a whole, and a texture without an
    // owner needs nothing.
    if (ProceduralMaterial* owner = texture->GetOwner())
        RemoveMaterial(owner);
}

// Follows the order of RemoveMaterial, with the package as the test: first linking, then the
// queue, the running record and the finished results, since each can feed the next.
void SubstanceSystem::RemoveArchive(SubstanceArchive* archive)
{
    auto ofArchive = [archive](SubstancePendingRecord* record) { return record->material->GetPackage() == archive; };
    {
        Lock animatedLock(m_AnimatedLock);
        std::erase_if(m_Animated, [archive](ProceduralMaterial* m) { return m->GetPackage() == archive; });
        Lock linkingLock(m_LinkingLock);
        Lock waitingLock(m_WaitingLock);
        std::erase_if(m_Waiting, [archive](ProceduralMaterial* m) { return m->GetPackage() == archive; });
        m_WaitingSize.store(m_Waiting.size(), std::memory_order_relaxed);
    }
    {
        Lock queueLock(m_QueueLock);
        std::erase_if(m_Queue, [&](SubstancePendingRecord* record) {
            if (!ofArchive(record))
                return false;
            FreeRecord(record);
            return true;
        });
        m_QueueSize.store(m_Queue.size(), std::memory_order_relaxed);
    }
    auto usesArchive = [](ProceduralMaterial* current, const void* what) {
        return current->GetPackage() == static_cast<const SubstanceArchive*>(what);
    };
    while (CurrentUses(usesArchive, archive))
        Thread::SleepSeconds(0.001);
    {
        Lock finishedLock(m_FinishedLock);
        std::erase_if(m_Finished, [&](SubstancePendingRecord* record) {
            if (!ofArchive(record))
                return false;
            FreeRecord(record);
            return true;
        });
        m_FinishedSize.store(m_Finished.size(), std::memory_order_relaxed);
    }
    Lock budgetLock(m_BudgetLock);
    if (m_Active != nullptr && m_Active->GetPackage() == archive)
        m_Active = nullptr;
}

void SubstanceSystem::ApplyMemoryBudget(ProceduralMaterial* material, bool computing, bool raise)
{
    KitHandle* handle = material->GetSubstanceHandle();
    if (handle == nullptr)
        return;
    // The raised level is stored in the material, so later computations start from it too; this
    // method never lowers it.
    if (raise)
        material->SetComputingBudgetLevel(material->GetComputingBudgetLevel() + 1);
    uint64_t budget = 0;
    if (computing) {
        budget = SubstanceBudgetBytes(material->GetComputingBudgetLevel());
        // A result of 1 is replaced by the bytes of level 0, and only for computing budgets; idle
        // budgets are used as they come.
        if (budget == 1)
            budget = SubstanceBudgetBytes(0);
    } else {
        budget = SubstanceBudgetBytes(material->GetIdleBudgetLevel());
    }
    uint8_t record[kKitHardResourcesSize];
    BuildKitHardResources(budget, record);
    if (SubstanceKit::SetHardResources(handle, 0, record, nullptr, 0) != kKitSuccess)
        ErrorString("Failed to set substance memory budget", material->GetInstanceID());
    // Skipped for a raise, which OnMemoryShortage asks for from inside a kit callback, while the
    // kit is still at work.
    if (!raise && SubstanceKit::Start(handle, 0) != kKitSuccess)
        ErrorString("Failed to update substance memory budget", material->GetInstanceID());
}

void SubstanceSystem::BeginComputation()
{
    Lock budgetLock(m_BudgetLock);
    ProceduralMaterial* current = CurrentMaterial();
    if (current == nullptr)
        return;
    // The previous handle drops to its idle budget before the current one gets its computing
    // budget. Materials that share a handle skip this, as the same handle is about to be raised
    // again.
    if (m_Active != nullptr && m_Active->GetSubstanceHandle() != current->GetSubstanceHandle())
        ApplyMemoryBudget(m_Active, false, false);
    m_Active = current;
    ApplyMemoryBudget(current, true, false);
}

void SubstanceSystem::SetCurrentOutputs(const SubstanceOutputRecords& records)
{
    if (m_Current == nullptr)
        return;
    // Frees old pixels that the new set does not carry over. If a texture had buffer A and now has
    // B, A is freed; if it still has A, it is kept; if the texture is gone, its buffer is freed.
    // The record then owns the new set.
    for (auto& [texture, output] : m_Current->outputs)
        if (records.count(texture) == 0 || records.at(texture).pixels != output.pixels)
            ORVANE_FREE(MemoryLabel::Substance, output.pixels);
    m_Current->outputs = records;
}

void* SubstanceSystem::OnMalloc(void*, size_t size, size_t alignment)
{
    // Asks for null instead of a fatal out-of-memory stop, so the failure is logged here and
    // handed back to the kit.
    void* memory = AllocateWithLabel(size, alignment, MemoryLabel::Substance, kAllocateOptionReturnNullIfOutOfMemory,
                                     __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void*, void* memory)
{
    ORVANE_FREE(MemoryLabel::Substance, memory);
}

void SubstanceSystem::OnInputImage(KitHandle*, void* argument, uint32_t inputIndex, uint32_t,
                                   KitTextureDescriptor* descriptor)
{
    auto* system = static_cast<SubstanceSystem*>(argument);
    // A handle can serve several linked materials, so the material is taken from the running
    // computation and not from the handle.
    if (ProceduralMaterial* material = system->CurrentMaterial())
        material->ApplyTextureInput(inputIndex, *descriptor);
}

void SubstanceSystem::OnMemoryShortage(KitHandle*, void* argument, uint64_t)
{
    auto* system = static_cast<SubstanceSystem*>(argument);
    ProceduralMaterial* material = system->CurrentMaterial();
    // Each shortage raises the level by one until it is 3: from level 1, two calls lead to 3 and a
    // third changes nothing.
    if (material != nullptr && material->GetComputingBudgetLevel() != 3)
        system->ApplyMemoryBudget(material, true, true);
}

void SubstanceSystem::OnOutputCompleted(KitHandle* handle, void* argument, uint32_t outputIndex)
{
    auto* system = static_cast<SubstanceSystem*>(argument);
    KitOutputDescription description;
    if (SubstanceKit::OutputDescription(handle, outputIndex, &description) != kKitSuccess)
        return;
    // The kit reports an index, but the map is keyed by the output's id, so the description is
    // read first. Ids this computation did not register are ignored.
    auto found = system->m_OutputMap.find(description.id);
    if (found == system->m_OutputMap.end())
        return;
    ProceduralTexture* texture = found->second;
    // Checks the texture's own id against the map entry, so pixels are not stored for a texture
    // whose id has changed since.
    if (texture->GetOutputUIDLow() != description.id) {
        WarningString(PrintfToString("Received Substance output %08x with no associated texture", description.id).c_str());
        return;
    }
    ProceduralMaterial* material = system->CurrentMaterial();
    if (system->m_Current == nullptr || material == nullptr)
        return;
    KitOutputRecord& record = system->m_Current->outputs[texture];
    // An output can complete more than once in a computation. The earlier pixels are freed before
    // the record is reset, or their only pointer would be lost.
    if (record.pixels != nullptr)
        ORVANE_FREE(MemoryLabel::Substance, record.pixels);
    record = KitOutputRecord();
    if (SubstanceKit::RetrieveOutputs(material->GetSubstanceHandle(), 2, description.id, 1, &record) != kKitSuccess)
        ErrorString("Failed to retrieve substance texture data", material->GetInstanceID());
}
