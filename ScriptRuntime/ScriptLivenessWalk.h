#pragma once

#include <cstddef>
#include <vector>

class ScriptClass;
class ScriptObject;
class ScriptRuntime;

// One reachability walk over the script heap: reports, in batches, every
// object reached from the walked roots whose class is the filter class or
// derives from it (every object when there is no filter). Each object is
// reported once per walk. The world lock is held from construction to Finish,
// which clears the walk's marks and reports what is still buffered.
class ScriptLivenessWalk {
public:
    using ReportFunction = void (*)(ScriptObject** objects, int count, void* userData);

    ScriptLivenessWalk(ScriptRuntime& runtime, ScriptClass* filter, int capacity, ReportFunction report,
                       void* userData);
    ScriptLivenessWalk(const ScriptLivenessWalk&) = delete;
    ScriptLivenessWalk& operator=(const ScriptLivenessWalk&) = delete;

    // From the static fields of the registered classes outside the core library.
    void FromStatics();
    void FromRoot(ScriptObject* root);
    void Finish();

private:
    void Walk();
    void Push(ScriptObject* object);
    void Flush();

    ScriptRuntime& m_Runtime;
    ScriptClass* m_Filter;
    size_t m_Capacity;
    ReportFunction m_Report;
    void* m_UserData;
    bool m_Finished = false;
    std::vector<ScriptObject*> m_Batch;
    std::vector<ScriptObject*> m_Visited;
    std::vector<ScriptObject*> m_Pending;
};
