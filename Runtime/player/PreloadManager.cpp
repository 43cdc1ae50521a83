/*
 * Runs queued operations on one loading thread and finishes them from the main thread's preload
 * step. An operation moves from the queue to m_Current, through an optional main-thread
 * integration, into m_Finished, and is released there. The loading thread can block until the main
 * thread integrates something, so each main-thread loop that waits for it keeps calling
 * PreloadStep; a plain blocking wait could deadlock. Three mutexes divide the state: one is held
 * while an operation performs, one guards the lists and m_Current, and one guards the integration
 * handshake.
 */
#include "Runtime/player/PreloadManager.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

#include <pthread.h>

#include <algorithm>
#include <optional>

#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/bundles/PreloadManagerOperation.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/player/PreloadLevelOperation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptThreadAttachment.h"

namespace {

constexpr const char* kThreadName = "OrvanePreload";
constexpr size_t kThreadStackSize = 512 * 1024;
constexpr size_t kThreadTempAllocatorSize = 256 * 1024;
constexpr double kWaitForAllSleepSeconds = 0.020;
constexpr double kLockLoadingSleepSeconds = 0.004;
constexpr double kStopSleepSeconds = 0.010;
constexpr double kSettleSleepSeconds = 0.001;

PreloadManager* s_Manager = nullptr;

}  // namespace

PreloadManager::PreloadManager() : m_WaitsForLoadingThreadEachFrame(IsBatchModeRun())
{
    m_Thread.SetName(kThreadName);
}

// The thread uses the members, so it must have ended before they are destroyed.
PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    // The queue's reference is taken before the operation becomes visible to other threads;
    // otherwise it could be completed and released first.
    operation->Retain();
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        m_Queue.push_back(operation);
    }
    m_QueueSignal.notify_one();
}

// ---- Loading thread ----

void* PreloadManager::ThreadEntry(void* self)
{
    static_cast<PreloadManager*>(self)->RunLoadingThread();
    return nullptr;
}

void PreloadManager::RunLoadingThread()
{
    pthread_setname_np(pthread_self(), kThreadName);
    // The thread's temporary allocator is larger than an ordinary thread's.
    GetAllocationManager().ThreadCleanup();
    // The default set-up of this thread is torn down above so that it can be initialized again
    // with the larger size.
    GetAllocationManager().ThreadInitialize(kThreadTempAllocatorSize);
    const std::optional<ThreadId> attached = AttachThreadToScripting(m_ScriptDomain);

    while (PreloadManagerOperation* operation = TakeNextOperation()) {
        std::unique_lock<std::mutex> loading(m_LoadingLock);
        operation->Perform();
        if (operation->HasIntegrateMainThread())
            WaitForMainThreadIntegration(operation, loading);
        // The move to m_Finished and the clearing of m_Current share one lock, so no observer sees
        // the operation in both places or in neither.
        std::lock_guard<std::mutex> lock(m_QueueLock);
        m_Finished.push_back(operation);
        m_Current = nullptr;
    }

    // Detaches only if this thread made the attachment.
    if (attached.has_value())
        DetachThreadFromScripting();
}

PreloadManagerOperation* PreloadManager::TakeNextOperation()
{
    std::unique_lock<std::mutex> lock(m_QueueLock);
    m_QueueSignal.wait(lock, [this] { return m_QuitRequested.load() || !m_Queue.empty(); });
    // Quitting wins over queued work; Stop releases what is left in the queue.
    if (m_QuitRequested.load())
        return nullptr;
    // Highest priority first; the first queued among equals.
    auto chosen = m_Queue.begin();
    // The strict comparison keeps the earlier of two equals: priorities 0, 5, 5 choose the second
    // entry.
    for (auto it = m_Queue.begin(); it != m_Queue.end(); ++it)
        if ((*it)->GetPriority() > (*chosen)->GetPriority())
            chosen = it;
    // Set under the same lock as the removal, so the operation counts as current as soon as it
    // leaves the queue.
    m_Current = *chosen;
    m_Queue.erase(chosen);
    return m_Current;
}

void PreloadManager::WaitForMainThreadIntegration(PreloadManagerOperation* operation,
                                                  std::unique_lock<std::mutex>& loading)
{
    std::unique_lock<std::mutex> lock(m_IntegrationLock);
    // The flag is reset before the operation is published, so a result left from an earlier
    // hand-over cannot end this wait.
    m_Integrated = false;
    m_AwaitingIntegration = operation;
    // The loading lock is released for the wait, so LockLoading can succeed meanwhile. It is taken
    // again only after the integration lock is dropped, so the thread does not hold one while
    // blocking on the other.
    loading.unlock();
    m_IntegrationDone.wait(lock, [this] { return m_Integrated; });
    lock.unlock();
    loading.lock();
}

// ---- Main thread ----

void PreloadManager::UpdatePerFrame()
{
    if (AnyMustCompleteNextFrame())
        WaitForAllToComplete();
    else if (m_WaitsForLoadingThreadEachFrame)
        StepUntilLoadingThreadSettles();
    else
        PreloadStep(false);
}

void PreloadManager::SetWaitsForLoadingThreadEachFrame(bool waits)
{
    m_WaitsForLoadingThreadEachFrame = waits;
}

void PreloadManager::StepUntilLoadingThreadSettles()
{
    // The step after the thread is seen settled completes what it finished
    // last: one that finished between a step and the look still completes on
    // this frame.
    for (;;) {
        // The state is sampled before the step, not after it, so at least one full step follows
        // the moment the thread was seen settled.
        const bool settled = LoadingThreadSettled();
        PreloadStep(false);
        if (settled)
            return;
        // What is loading may wait for a download or for objects the step
        // integrates.
        PerformWWWConnections();
        Thread::SleepSeconds(kSettleSleepSeconds);
    }
}

bool PreloadManager::LoadingThreadSettled()
{
    // While the main thread holds the loading lock the loading thread cannot perform anything, so
    // waiting for it would not end.
    if (m_LoadingLockedByMainThread || m_QuitRequested.load())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_IntegrationLock);
        if (m_AwaitingIntegration != nullptr && !m_AwaitingIntegration->GetAllowSceneActivation())
            return true;  // held until the game allows the activation
    }
    return !IsLoadingOrQueued();
}

bool PreloadManager::AnyMustCompleteNextFrame()
{
    std::lock_guard<std::mutex> lock(m_QueueLock);
    // m_Current stays valid here: it moves to the finished list only under this lock.
    if (m_Current != nullptr && m_Current->MustCompleteNextFrame())
        return true;
    return std::any_of(m_Queue.begin(), m_Queue.end(),
                       [](const PreloadManagerOperation* operation) { return operation->MustCompleteNextFrame(); });
}

void PreloadManager::WaitForAllToComplete()
{
    while (IsLoadingOrQueued()) {
        PreloadStep(false);
        // What is loading may wait for a download.
        PerformWWWConnections();
        PersistentManager* persistent = PersistentManagerInstance();
        // Sleeps only when there is nothing to integrate; otherwise the next step follows at once.
        if (persistent == nullptr || !persistent->HasObjectsToIntegrate())
            Thread::SleepSeconds(kWaitForAllSleepSeconds);
    }
}

bool PreloadManager::IsLoadingOrQueued()
{
    // This test must come first: calling try_lock on a std::mutex the same thread already owns is
    // undefined behaviour.
    if (m_LoadingLockedByMainThread)
        return true;
    if (!m_LoadingLock.try_lock())
        return true;
    // The lock was only a probe. An operation taken from the queue but not yet performing, or
    // waiting for integration, is still found through m_Current.
    m_LoadingLock.unlock();
    std::lock_guard<std::mutex> lock(m_QueueLock);
    return m_Current != nullptr || !m_Queue.empty();
}

// Not to be nested: a second call before UnlockLoading would try a mutex this thread already owns.
void PreloadManager::LockLoading()
{
    while (!m_LoadingLock.try_lock()) {
        PreloadStep(false);
        PerformWWWConnections();
        Thread::SleepSeconds(kLockLoadingSleepSeconds);
    }
    m_LoadingLockedByMainThread = true;
}

void PreloadManager::UnlockLoading()
{
    // Cleared while the mutex is still held, so the flag is not set without the lock behind it.
    m_LoadingLockedByMainThread = false;
    m_LoadingLock.unlock();
}

// The order lets one step carry work forward: objects are integrated first, then the operation
// that waits for the main thread, then those already performed are completed. With stopping set, a
// held scene activation no longer blocks integration.
void PreloadManager::PreloadStep(bool stopping)
{
    StartThreadWhenQueued();
    if (PersistentManager* persistent = PersistentManagerInstance())
        persistent->IntegrateLoadedObjects(IntegrationBudgetSeconds(m_Thread.GetPriority()));
    IntegrateAwaitingOperation(stopping);
    CompleteFinishedOperations();
    if (SubstanceSystem* substances = SubstanceSystem::Instance(); substances != nullptr && !substances->IsIdle())
        substances->Update(stopping);
}

void PreloadManager::StartThreadWhenQueued()
{
    // The quit test keeps the steps made inside Stop from starting a new thread.
    if (m_Thread.IsRunning() || m_QuitRequested.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        if (m_Queue.empty())
            return;
    }
    m_Thread.Join(false);  // releases a thread that has ended; nothing otherwise
    // The domain is stored before the start because the new thread reads it to attach itself.
    m_ScriptDomain = ScriptApi::CurrentDomain();
    m_Thread.Start(&PreloadManager::ThreadEntry, this, kThreadStackSize);
}

void PreloadManager::IntegrateAwaitingOperation(bool stopping)
{
    PreloadManagerOperation* operation = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_IntegrationLock);
        if (m_AwaitingIntegration == nullptr ||
            !(m_AwaitingIntegration->GetAllowSceneActivation() || stopping))
            return;
        operation = m_AwaitingIntegration;
        // Cleared before integrating, so a preload step run from within the integration does not
        // pick the same operation again.
        m_AwaitingIntegration = nullptr;
    }
    operation->IntegrateMainThread();
    {
        std::lock_guard<std::mutex> lock(m_IntegrationLock);
        // Set under the lock the waiter holds when it tests the flag, so the notification cannot
        // fall between its test and its sleep.
        m_Integrated = true;
    }
    m_IntegrationDone.notify_one();
}

void PreloadManager::CompleteFinishedOperations()
{
    std::vector<PreloadManagerOperation*> finished;
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        // The list is swapped out and processed without the lock, because a resumed coroutine may
        // queue another operation, which takes the same lock.
        finished.swap(m_Finished);
    }
    for (PreloadManagerOperation* operation : finished) {
        operation->ResumeWaitingCoroutine();
        operation->DropReference();
    }
}

void PreloadManager::Stop()
{
    m_QuitRequested = true;
    // Steps continue until the thread ends, since it may be waiting for integration by this
    // thread. The signal is repeated on each pass, so a notification that arrives just before the
    // thread sleeps is made up for by the next.
    while (m_Thread.IsRunning()) {
        PreloadStep(true);
        m_QueueSignal.notify_all();
        // A thread waiting for the integration the step may just have
        // finished looks again now rather than at the end of its period.
        if (PersistentManager* persistent = PersistentManagerInstance())
            persistent->WakeIntegrationWait();
        Thread::SleepSeconds(kStopSleepSeconds);
    }
    m_Thread.Join(false);
    // The thread may have finished an operation after the last step's completion pass.
    CompleteFinishedOperations();

    std::vector<PreloadManagerOperation*> neverStarted;
    {
        std::lock_guard<std::mutex> lock(m_QueueLock);
        neverStarted.swap(m_Queue);
    }
    for (PreloadManagerOperation* operation : neverStarted) {
        operation->CancelCoroutineCallback();
        operation->DropReference();
    }
    m_ScriptDomain = nullptr;
    // With the flag reset, a later preload step can start the thread again when work is queued.
    m_QuitRequested = false;
}

// Main-thread time allowed per step, from 2 ms at low priority to 50 ms at high; an unlisted
// priority gets 4 ms, like below normal.
float PreloadManager::IntegrationBudgetSeconds(int threadPriority)
{
    switch (threadPriority) {
        case Thread::kLowPriority: return 0.002f;
        case Thread::kBelowNormalPriority: return 0.004f;
        case Thread::kNormalPriority: return 0.010f;
        case Thread::kHighPriority: return 0.050f;
        default: return 0.004f;
    }
}

// ---- The process-wide manager ----

PreloadManager& PreloadManagerInstance()
{
    if (s_Manager == nullptr)
        s_Manager = new PreloadManager();
    return *s_Manager;
}

PreloadManager* ExistingPreloadManager()
{
    return s_Manager;
}

void DestroyPreloadManager()
{
    PreloadManager* manager = s_Manager;
    if (manager == nullptr)
        return;
    // Stopped while s_Manager is still set, so code run by the last steps finds this manager
    // instead of creating a second one. The destructor's own Stop then finds no running thread.
    manager->Stop();
    s_Manager = nullptr;
    delete manager;
}

PreloadLevelOperation* CreateLoadLevelOperation(const CoreString& levelPath, const CoreString& assetPath,
                                                int levelIndex, int mode, bool mustCompleteNextFrame)
{
    auto* operation = new PreloadLevelOperation(levelPath, assetPath, levelIndex, mode, mustCompleteNextFrame);
    // Queuing does not start the thread; the next preload step on the main thread does.
    PreloadManagerInstance().AddToQueue(operation);
    return operation;
}
