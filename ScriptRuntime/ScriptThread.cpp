/*
 * Holds the less frequent paths of a thread's root tracking: growing the frame stack, recording
 * batches of allocations, pinning reference arguments, and the locked vector that takes roots once
 * the fixed slots are full.
 */
#include "ScriptRuntime/ScriptThread.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptMethod.h"

namespace {
// Nesting depth the frame stack holds before it first grows.
constexpr size_t kReservedFrames = 32;
}  // namespace

ScriptThread::ScriptThread(ScriptRuntime& runtime, ScriptDomain* domain)
    : m_Domain(domain), m_Frames(kReservedFrames), m_Runtime(&runtime)
{
}

// Resizes rather than reserves, since EnterInvocation compares the depth with size() and then
// writes by index.
void ScriptThread::GrowFrames() { m_Frames.resize(m_Frames.size() * 2); }

void ScriptThread::NoteAllocations(ScriptObject* const* objects, size_t count)
{
    if (m_Depth == 0)
    {
        m_Fresh.insert(m_Fresh.end(), objects, objects + count);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        Pin(objects[i]);
}

void ScriptThread::PinPastCapacity(ScriptObject* object)
{
    std::lock_guard<std::mutex> lock(m_RootsMutex);
    m_Roots.push_back(object);
}

void ScriptThread::PinParameters(const ScriptMethod& method, void** args)
{
    const int32_t count = method.ParamCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptType* type = method.ParamType(i);
        if (args[i] != nullptr && type != nullptr && type->Class()->IsReferenceType())
            Pin(static_cast<ScriptObject*>(args[i]));
    }
}

void ScriptThread::ClearRootsPastCapacity()
{
    // A collector on another thread may be walking m_Roots, so even the owner changes it under the
    // mutex.
    std::lock_guard<std::mutex> lock(m_RootsMutex);
    m_Roots.clear();
}
