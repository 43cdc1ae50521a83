#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Runtime/core/threads/RecursiveMutex.h"
#include "Runtime/core/threads/Semaphore.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/utility/CoreString.h"

class ProceduralMaterial;
class ProceduralTexture;
class SubstanceArchive;

// Releases the object registry lock that the destroying code holds for the
// scope, so that a destructor may wait for the substance thread.
class RegistryUnlockScope {
public:
    RegistryUnlockScope();
    ~RegistryUnlockScope();
    RegistryUnlockScope(const RegistryUnlockScope&) = delete;
    RegistryUnlockScope& operator=(const RegistryUnlockScope&) = delete;
};

// The value of one input as callers hand it over: four floats and a texture.
struct SubstanceInputValue {
    float scalar[4] = {0, 0, 0, 0};
    int32_t textureInstanceID = 0;
};

// Per-computation outputs: texture -> the kit's record (pixels owned here,
// allocated through OnMalloc).
using SubstanceOutputRecords = std::map<ProceduralTexture*, KitOutputRecord>;

// One computation, or input values waiting for one.
struct SubstancePendingRecord {
    ProceduralMaterial* material = nullptr;
    std::map<CoreString, SubstanceInputValue> inputValues;
    SubstanceOutputRecords outputs;
};

// The kit's hard-resources record for a budget: core 0 marked 9, cores 1 to
// 31 marked 1, the budget as a uint64 at offset 72, zeros elsewhere.
void BuildKitHardResources(uint64_t budgetBytes, uint8_t record[kKitHardResourcesSize]);

// The procedural texture system: owns the kit context and the substance
// thread ("OrvaneSubstanceThread"), which links waiting materials in batches
// and computes queued ones; the main thread uploads finished outputs once per
// frame in Update. Every queue has its own lock and an atomic size, so Update
// finds out whether there is work without taking a lock.
class SubstanceSystem {
public:
    static SubstanceSystem* Instance();
    static void Create();
    static void Destroy();

    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // ---- Main thread ----
    // Wakes the thread when there is work; drops pending inputs; advances
    // animated materials (unless waiting or forced); uploads up to 41
    // finished computations; with force, discards queued computations.
    void Update(bool force);
    bool IsIdle();
    struct Progress {
        float* result = nullptr;
        float weight = 1;
        float total = 0;
        float done = 0;
    };
    // Blocks until idle, running Update when on the main thread; sleeps 1 ms
    // between polls.
    void WaitUntilIdle(Progress* progress);
    void AddAnimated(ProceduralMaterial* material);
    void RemoveMaterial(ProceduralMaterial* material);
    void RemoveTexture(ProceduralTexture* texture);
    void RemoveArchive(SubstanceArchive* archive);

    // ---- Any thread ----
    void QueueInputValue(ProceduralMaterial* material, const CoreString& name, const SubstanceInputValue& value);
    void QueueComputation(ProceduralMaterial* material);
    void QueueLinking(ProceduralMaterial* material);

    // ---- Substance thread ----
    void BeginComputation();
    void SetCurrentOutputs(const SubstanceOutputRecords& records);
    void ApplyMemoryBudget(ProceduralMaterial* material, bool computing, bool raise);
    // linked output UID -> texture, filled by the material's output pass.
    std::map<uint32_t, ProceduralTexture*>& OutputMap() { return m_OutputMap; }
    ProceduralMaterial* CurrentMaterial() const { return m_Current != nullptr ? m_Current->material : nullptr; }
    RecursiveMutex& LinkingLock() { return m_LinkingLock; }
    KitContext* GetKitContext() const { return m_KitContext; }
    // One step of the thread: links waiting materials, computes the next.
    void ProcessStep();

    // Kit callbacks (also called directly by tests).
    static void* OnMalloc(void* system, size_t size, size_t alignment);
    static void OnFree(void* system, void* memory);
    static void OnInputImage(KitHandle* handle, void* system, uint32_t inputIndex, uint32_t kitType,
                             KitTextureDescriptor* descriptor);
    static void OnMemoryShortage(KitHandle* handle, void* system, uint64_t neededBytes);
    static void OnOutputCompleted(KitHandle* handle, void* system, uint32_t outputIndex);

    // Sizes, for tests and the idle check.
    size_t WaitingCount() const { return m_WaitingSize.load(std::memory_order_relaxed); }
    size_t QueuedCount() const { return m_QueueSize.load(std::memory_order_relaxed); }
    size_t FinishedCount() const { return m_FinishedSize.load(std::memory_order_relaxed); }
    size_t PendingCount() const { return m_PendingSize.load(std::memory_order_relaxed); }
    // Starts and stops the thread (tests drive ProcessStep themselves).
    void StopThread();
    void StartThread();

private:
    static void* ThreadMain(void* system);
    void LinkWaitingMaterials();
    bool HasWork() const;
    void Wake();
    void DropPendingInputs();
    void UploadFinished();
    static void FreeRecord(SubstancePendingRecord* record);
    bool CurrentUses(bool (*matches)(ProceduralMaterial*, const void*), const void* what);
    void RemoveFromWaitingLocked(ProceduralMaterial* material);
    void SetSizes();

    KitContext* m_KitContext = nullptr;
    std::map<uint32_t, ProceduralTexture*> m_OutputMap;
    std::vector<SubstancePendingRecord*> m_Pending;
    std::vector<SubstancePendingRecord*> m_Queue;
    std::vector<SubstancePendingRecord*> m_Finished;
    std::vector<ProceduralMaterial*> m_Waiting;
    Thread m_Thread;
    SubstancePendingRecord* m_Current = nullptr;
    ProceduralMaterial* m_Active = nullptr;
    std::vector<ProceduralMaterial*> m_Animated;
    std::atomic<bool> m_WaitingFlag{false};
    Semaphore m_Semaphore;
    std::atomic<int32_t> m_WakeFlag{0};
    std::atomic<bool> m_Stop{false};

    std::atomic<size_t> m_PendingSize{0};
    std::atomic<size_t> m_QueueSize{0};
    std::atomic<size_t> m_FinishedSize{0};
    std::atomic<size_t> m_WaitingSize{0};
    std::atomic<bool> m_HasCurrent{false};

    RecursiveMutex m_QueueLock;
    RecursiveMutex m_FinishedLock;
    RecursiveMutex m_CurrentLock;
    RecursiveMutex m_WaitingLock;
    RecursiveMutex m_PendingLock;
    RecursiveMutex m_BudgetLock;
    RecursiveMutex m_LinkingLock;
    RecursiveMutex m_AnimatedLock;
};
