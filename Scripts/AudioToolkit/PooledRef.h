#pragma once

#include <cstdint>

#include "Runtime/scripthost/ScriptApi.h"
#include "Scripts/AudioToolkit/PoolableObject.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"

namespace AudioToolkit {

// Reports a pooled reference set to a component whose game object has no
// PoolableObject.
void LogNonPoolableReference(OrvaneEngine::Component* component);

// A reference to a component T on a pooled object that reads null once the
// object has gone back to its pool or been reused, even though the
// component itself lives on. Targets without PoolableObject are refused
// (an error; only the component is kept) unless allowed. The targets are
// held by strong handles, so a destroyed one reads as dead, never as freed.
template <class T>
class PooledRef {
public:
    PooledRef() = default;
    explicit PooledRef(T* component) { Set(component); }
    PooledRef(const PooledRef& other) { CopyFrom(other); }
    PooledRef& operator=(const PooledRef& other)
    {
        if (this != &other)
        {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~PooledRef() { Reset(); }

    void Set(T* component) { Set(component, false); }
    void Set(T* component, bool allowNonPoolable)
    {
        Reset();
        if (!OrvaneEngine::Object::op_Implicit(component))
            return;
        PoolableObject* poolable = component->get_gameObject()->template GetComponent<PoolableObject>();
        m_Component = ScriptApi::NewStrongHandle(component);
        m_Poolable = ScriptApi::NewStrongHandle(poolable);
        if (poolable != nullptr)
            m_UseCountAtSet = poolable->useCount;
        else if (allowNonPoolable)
            m_UseCountAtSet = 0;
        else
            LogNonPoolableReference(component);
    }

    // The component while its object is the same use of the same instance.
    T* Get()
    {
        T* component = static_cast<T*>(ScriptApi::HandleTarget(m_Component));
        if (!OrvaneEngine::Object::op_Implicit(component))
            return nullptr;
        auto* poolable = static_cast<PoolableObject*>(ScriptApi::HandleTarget(m_Poolable));
        if (poolable == nullptr)
            return component;
        if (OrvaneEngine::Object::op_Implicit(poolable) && poolable->useCount == m_UseCountAtSet && !poolable->inPool)
            return component;
        Reset();
        return nullptr;
    }

    void Reset()
    {
        ScriptApi::FreeHandle(m_Component);
        ScriptApi::FreeHandle(m_Poolable);
        m_Component = 0;
        m_Poolable = 0;
        m_UseCountAtSet = 0;
    }

    int32_t get_useCountAtSet() const { return m_UseCountAtSet; }

private:
    void CopyFrom(const PooledRef& other)
    {
        m_Component = ScriptApi::NewStrongHandle(ScriptApi::HandleTarget(other.m_Component));
        m_Poolable = ScriptApi::NewStrongHandle(ScriptApi::HandleTarget(other.m_Poolable));
        m_UseCountAtSet = other.m_UseCountAtSet;
    }

    uint32_t m_Component = 0;
    uint32_t m_Poolable = 0;
    int32_t m_UseCountAtSet = 0;
};

}  // namespace AudioToolkit
