#pragma once

#include <cstdint>
#include <iterator>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/EventAction.h"

namespace OrvaneEngine::CanvasUI {

struct RecyclePoolDefinition {
    static constexpr const char* kFullName = "OrvaneEngine.CanvasUI.RecyclePool`1";
};

namespace RecyclePoolSupport {
// Logs that an object already back in a pool is returned again.
void LogRepeatedReturn();
}  // namespace RecyclePoolSupport

// Keeps objects that are costly to make every frame (lists, above all) for
// reuse: callers take one, use it within one operation and return it. The
// optional take and return actions run on every take and return (to clear a
// list, say). Objects are never destroyed; the idle stack grows to the most
// objects out at one time. Main thread only.
//
// Returning the object that is already on top of the idle stack (the same
// object returned twice in a row) is logged as an error and dropped: the
// return action does not run and the object is not pushed again, so two
// later takes never hand out the same object. Other misuse goes unnoticed.
template <class T>
class RecyclePool : public ScriptObject {
public:
    using Action = EventAction<T*>;

    // Either action may be null.
    static RecyclePool* New(Action* takeAction, Action* returnAction)
    {
        auto* pool = NewScriptObject<RecyclePool>();
        pool->m_Idle = NewScriptObject<System::Collections::Generic::List<T*>>();
        pool->m_TakeAction = takeAction;
        pool->m_ReturnAction = returnAction;
        return pool;
    }

    int32_t get_createdCount() const { return m_CreatedCount; }
    int32_t get_idleCount() const { return m_Idle->get_Count(); }
    int32_t get_activeCount() const { return m_CreatedCount - get_idleCount(); }

    // The most recently returned object, or a new one when none is idle;
    // then the take action, when set.
    T* Take()
    {
        T* object;
        if (m_Idle->get_Count() == 0)
        {
            object = NewScriptObject<T>();
            ScriptRuntime::Get().RunDefaultConstructor(object);
            ++m_CreatedCount;
        }
        else
            object = Pop();
        if (m_TakeAction != nullptr)
            m_TakeAction->Invoke(object);
        return object;
    }

    // The return action, when set, then back onto the idle stack.
    void Return(T* object)
    {
        const int32_t count = m_Idle->get_Count();
        if (count > 0 && (*m_Idle)[count - 1] == object)
        {
            RecyclePoolSupport::LogRepeatedReturn();
            return;
        }
        if (m_ReturnAction != nullptr)
            m_ReturnAction->Invoke(object);
        m_Idle->Add(object);
    }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return runtime.GenericInstanceClass(typeid(RecyclePoolDefinition), {ScriptReflection::Resolve<T*>(runtime)},
                                            &Describe);
    }

private:
    T* Pop()
    {
        auto& idle = *m_Idle;
        const int32_t last = idle.get_Count() - 1;
        T* object = idle[last];
        idle[last] = nullptr;
        idle._size = last;
        ++idle._version;
        return object;
    }
    // The fields, so the collector traces the idle objects and the actions.
    static const ScriptClassDescription& Describe()
    {
        using Self = RecyclePool<T>;
        static const ScriptMemberDescription members[] = {
            ScriptReflection::MakeField<Self>("m_Idle", &Self::m_Idle, kFieldPrivate),
            ScriptReflection::MakeField<Self>("m_TakeAction", &Self::m_TakeAction, kFieldPrivate),
            ScriptReflection::MakeField<Self>("m_ReturnAction", &Self::m_ReturnAction, kFieldPrivate),
            ScriptReflection::MakeField<Self>("m_CreatedCount", &Self::m_CreatedCount, kFieldPrivate)};
        static const ScriptClassDescription description = ScriptReflection::Describe<Self>(
            RecyclePoolDefinition::kFullName, &ScriptReflection::ResolveBase<ScriptObject>, ScriptClassShape::Class,
            members, std::size(members));
        return description;
    }

    // The idle stack: its top is the last element.
    System::Collections::Generic::List<T*>* m_Idle = nullptr;
    Action* m_TakeAction = nullptr;
    Action* m_ReturnAction = nullptr;
    int32_t m_CreatedCount = 0;
};

}  // namespace OrvaneEngine::CanvasUI
