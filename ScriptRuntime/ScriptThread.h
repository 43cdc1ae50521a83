#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

class ScriptDomain;
class ScriptMethod;
class ScriptObject;
class ScriptRuntime;

// A native thread attached to the runtime, with the collector roots it holds:
// - while it runs script code (inside RuntimeInvoke), the invocation's target
//   and reference arguments, the objects it allocates and the results of
//   nested invocations, let go when the outermost invocation returns;
// - outside invocations, the objects it allocated since its last collection,
//   so a collection started by another thread cannot take an object this
//   thread has just made and not yet stored. A collection run by the thread
//   itself lets them go.
//
// The roots of an invocation go into a fixed array of atomic slots that the
// owner fills and publishes with a release store of the slot count, so a call
// takes no lock; a collector on another thread reads the count with acquire
// and then the slots below it; allocations inside an invocation are pinned
// the same way. Roots past the array go into a vector under the roots mutex.
// Allocations outside invocations go into a vector guarded by the heap's
// world lock, which every allocation and every collection holds.
//
// Entering an invocation hands back the depth it started at, and leaving
// writes that depth back rather than counting down: back-to-back calls then
// do not wait on each other's update of the frame count.
class ScriptThread {
public:
    ScriptThread(ScriptRuntime& runtime, ScriptDomain* domain);

    // The runtime the thread is attached to.
    ScriptRuntime& Runtime() const { return *m_Runtime; }
    ScriptDomain* Domain() const { return m_Domain; }
    int InvocationDepth() const { return static_cast<int>(m_Depth); }
    // The methods of the invocations in flight, outermost first (owner thread only).
    std::span<const ScriptMethod* const> Frames() const { return {m_Frames.data(), m_Depth}; }

    // Owner thread only; called on every invocation, so defined below.
    // EnterInvocation returns the depth before the call, which the matching
    // LeaveInvocation takes back.
    inline size_t EnterInvocation(const ScriptMethod& method, ScriptObject* target, void** args);
    inline void LeaveInvocation(size_t depthBefore, ScriptObject* result);
    // Owner thread, under the heap's world lock.
    inline void NoteAllocation(ScriptObject* object);
    void NoteAllocations(ScriptObject* const* objects, size_t count);
    void ForgetFreshAllocations() { m_Fresh.clear(); }

    // Any thread (the collector), under the heap's world lock.
    template <class Visit>
    void ForEachRoot(Visit&& visit)
    {
        const size_t pinned = m_PinnedCount.load(std::memory_order_acquire);
        for (size_t i = 0; i < pinned; ++i)
            visit(m_Pinned[i].load(std::memory_order_relaxed));
        for (ScriptObject* object : m_Fresh)
            visit(object);
        std::lock_guard<std::mutex> lock(m_RootsMutex);
        for (ScriptObject* object : m_Roots)
            visit(object);
    }

private:
    static constexpr size_t kPinnedCapacity = 64;

    // Roots the thread's invocations in flight (owner thread only).
    inline void Pin(ScriptObject* object);
    void PinPastCapacity(ScriptObject* object);
    void PinParameters(const ScriptMethod& method, void** args);
    void ClearRootsPastCapacity();
    void GrowFrames();

    ScriptDomain* m_Domain;
    // The frame stack: the first m_Depth entries are in flight.
    std::vector<const ScriptMethod*> m_Frames;
    size_t m_Depth = 0;
    std::atomic<size_t> m_PinnedCount{0};
    std::array<std::atomic<ScriptObject*>, kPinnedCapacity> m_Pinned{};
    std::mutex m_RootsMutex;
    // Invocation roots past the pinned slots; written by the owner under the mutex.
    std::vector<ScriptObject*> m_Roots;
    // Allocations outside invocations, since the thread's last collection;
    // under the heap's world lock.
    std::vector<ScriptObject*> m_Fresh;
    ScriptRuntime* m_Runtime;
};

size_t ScriptThread::EnterInvocation(const ScriptMethod& method, ScriptObject* target, void** args)
{
    const size_t depth = m_Depth;
    if (depth == m_Frames.size()) [[unlikely]]
        GrowFrames();
    m_Frames[depth] = &method;
    m_Depth = depth + 1;
    if (target != nullptr)
        Pin(target);
    if (args != nullptr)
        PinParameters(method, args);
    return depth;
}

void ScriptThread::LeaveInvocation(size_t depthBefore, ScriptObject* result)
{
    m_Depth = depthBefore;
    if (depthBefore != 0) [[unlikely]]
    {
        if (result != nullptr)
            Pin(result);
        return;
    }
    m_PinnedCount.store(0, std::memory_order_release);
    // Only this thread writes m_Roots, so it may look without the lock.
    if (!m_Roots.empty()) [[unlikely]]
        ClearRootsPastCapacity();
}

void ScriptThread::NoteAllocation(ScriptObject* object)
{
    if (m_Depth == 0)
        m_Fresh.push_back(object);
    else
        Pin(object);
}

void ScriptThread::Pin(ScriptObject* object)
{
    const size_t count = m_PinnedCount.load(std::memory_order_relaxed);
    if (count == kPinnedCapacity) [[unlikely]]
    {
        PinPastCapacity(object);
        return;
    }
    m_Pinned[count].store(object, std::memory_order_relaxed);
    m_PinnedCount.store(count + 1, std::memory_order_release);
}
