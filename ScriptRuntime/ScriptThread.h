#pragma once

#include <mutex>
#include <vector>

class ScriptDomain;
class ScriptMethod;
class ScriptObject;

// A native thread attached to the runtime, with the collector roots it holds:
// - while it runs script code (inside RuntimeInvoke), the invocation's target
//   and reference arguments, the objects it allocates and the results of
//   nested invocations, let go when the outermost invocation returns;
// - outside invocations, the objects it allocated since its last collection,
//   so a collection started by another thread cannot take an object this
//   thread has just made and not yet stored. A collection run by the thread
//   itself lets them go.
class ScriptThread {
public:
    explicit ScriptThread(ScriptDomain* domain) : m_Domain(domain) {}

    ScriptDomain* Domain() const { return m_Domain; }
    int InvocationDepth() const { return m_Depth; }
    // The methods of the invocations in flight, outermost first (owner thread only).
    const std::vector<const ScriptMethod*>& Frames() const { return m_Frames; }

    // Owner thread only.
    void EnterInvocation(const ScriptMethod& method, ScriptObject* target, void** args);
    void LeaveInvocation(ScriptObject* result);
    void NoteAllocation(ScriptObject* object);
    void ForgetFreshAllocations();

    // Any thread (the collector).
    template <class Visit>
    void ForEachRoot(Visit&& visit)
    {
        std::lock_guard<std::mutex> lock(m_RootsMutex);
        for (ScriptObject* object : m_Roots)
            visit(object);
        for (ScriptObject* object : m_Fresh)
            visit(object);
    }

private:
    ScriptDomain* m_Domain;
    int m_Depth = 0;
    std::mutex m_RootsMutex;
    std::vector<ScriptObject*> m_Roots;
    std::vector<ScriptObject*> m_Fresh;
    std::vector<const ScriptMethod*> m_Frames;
};
