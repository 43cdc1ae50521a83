#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/utility/CoreString.h"

class PreloadLevelOperation;
class PreloadManagerOperation;
class ScriptDomain;

// Runs asynchronous operations (level loads, asset preloads, bundle work) on
// one loading thread, "OrvanePreload" (512 KiB stack), while the frame keeps
// running.
//
// The thread takes the queued operation with the highest priority (the first
// queued among equals) and performs it. An operation with a main-thread half
// is handed back: the thread waits, holding no lock, until the main thread's
// preload step has integrated it. Performed operations wait in the finished
// list until the main thread completes them (runs their waiting coroutine's
// continuation and drops the queue's reference).
//
// The main thread's preload step, once per frame: starts the thread when work
// is queued, integrates objects the thread has read for at most the budget of
// the thread's priority (10 ms by default), integrates a handed-back operation
// and completes finished ones.
//
// Locks: the loading lock (held by the thread while it performs) before the
// queue lock (queue, current operation, finished list). The thread sleeps on
// one long-lived condition variable, so a wake-up is never lost and stale
// wake-ups only make it look at the queue again.
class PreloadManager {
public:
    PreloadManager();
    // Stops the thread when it still runs.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference to the operation and queues it. Any thread.
    void AddToQueue(PreloadManagerOperation* operation);

    // ---- Main thread ----

    // The frame's preload step; when any queued or current operation must
    // complete next frame, waits for everything instead.
    void UpdatePerFrame();
    // When set (by default in a batch-mode run, which has a fixed frame time),
    // each preload step also waits until the loading thread has nothing left
    // to do for now: idle, or handing back an operation whose scene
    // activation is held. An operation then completes after the same number
    // of frames however fast the thread runs.
    void SetWaitsForLoadingThreadEachFrame(bool waits);
    // Blocks the main thread until nothing is queued or loading (completion of
    // the last operations happens in the next preload step).
    void WaitForAllToComplete();
    // True while the loading lock is held, or an operation is current or queued.
    bool IsLoadingOrQueued();
    // Keeps the loading thread out: takes the loading lock, running preload
    // steps while the thread holds it.
    void LockLoading();
    void UnlockLoading();
    // Stops the thread: an operation waiting for integration is integrated
    // first and the one in progress finishes (a thread waiting for the
    // persistent manager's integration is woken after each preload step
    // instead of sleeping out its poll period); then the thread is joined,
    // finished operations are completed, and queued operations that never
    // started get only their cleanup before they are released.
    void Stop();

private:
    static void* ThreadEntry(void* self);
    void RunLoadingThread();
    // Waits for queued work; null when quitting.
    PreloadManagerOperation* TakeNextOperation();
    // Hands the operation to the main thread and waits until it is integrated.
    void WaitForMainThreadIntegration(PreloadManagerOperation* operation, std::unique_lock<std::mutex>& loading);

    void PreloadStep(bool stopping);
    void StepUntilLoadingThreadSettles();
    bool LoadingThreadSettled();
    void StartThreadWhenQueued();
    void IntegrateAwaitingOperation(bool stopping);
    void CompleteFinishedOperations();
    bool AnyMustCompleteNextFrame();
    static float IntegrationBudgetSeconds(int threadPriority);

    Thread m_Thread;
    std::atomic<bool> m_QuitRequested{false};
    ScriptDomain* m_ScriptDomain = nullptr;
    bool m_WaitsForLoadingThreadEachFrame = false;

    std::mutex m_LoadingLock;
    bool m_LoadingLockedByMainThread = false;

    std::mutex m_QueueLock;
    std::condition_variable m_QueueSignal;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_Current = nullptr;

    std::mutex m_IntegrationLock;
    std::condition_variable m_IntegrationDone;
    PreloadManagerOperation* m_AwaitingIntegration = nullptr;
    bool m_Integrated = false;
};

// Created on first use.
PreloadManager& PreloadManagerInstance();
// The manager when it has been created, else null (does not create it).
PreloadManager* ExistingPreloadManager();
// Stops the thread when needed, then releases the manager.
void DestroyPreloadManager();
// Creates a level-load operation, queues it and returns it; the caller owns
// one reference. mode: 0 single, 1 additive, 2 first level.
PreloadLevelOperation* CreateLoadLevelOperation(const CoreString& levelPath, const CoreString& assetPath,
                                                int levelIndex, int mode, bool mustCompleteNextFrame);
