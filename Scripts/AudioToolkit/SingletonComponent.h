#pragma once

#include <cstdint>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/SendMessageOptions.h"

namespace AudioToolkit {

// Base of a component of which one object is the singleton. T derives from
// SingletonComponent<T>; its own Awake calls SingletonComponent<T>::Awake()
// first and its OnDestroy calls SingletonComponent<T>::OnDestroy().
//
// Instance finds the singleton on demand: the current instance while it is
// alive, else the first loaded object of the singleton type whose
// isSingletonObject() answers true. T may hide isSingletonObject()
// (objects answering false are ignored by the base) and may set the type
// searched for from its constructor (SetSingletonType).
//
// The object that becomes the instance is sent "OnSingletonAwake" once (no
// receiver needed). The state is per T; the instance is held by a strong
// handle, so a destroyed instance is seen as dead, never as freed memory.
template <class T>
class SingletonComponent : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kAwakeMessage = "OnSingletonAwake";

    // The singleton, found on demand; null when none exists.
    static T* get_Instance() { return FindInstance(); }
    // The same search, for callers that must not require an instance.
    static bool DoesInstanceExist() { return FindInstance() != nullptr; }
    static void SetSingletonType(System::Type* type) { s_SingletonType = type; }
    static System::Type* get_singletonType() { return s_SingletonType != nullptr ? s_SingletonType : ScriptCasts::TypeOf<T>(); }
    // Awakened singleton objects not yet destroyed.
    static int32_t get_awakeCount() { return s_AwakeCount; }

    // True unless T hides it.
    bool isSingletonObject() const { return true; }

    // The base holds no fields, only T's statics: to scripts it is
    // ScriptBehaviour, so T registers with SingletonComponent<T> (or
    // ScriptBehaviour) as its base.
    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return ScriptReflection::ResolvePointee<OrvaneEngine::ScriptBehaviour>(runtime);
    }

    void Awake()
    {
        T* self = static_cast<T*>(this);
        if (!self->isSingletonObject())
            return;
        if (++s_AwakeCount <= 1)
            SetInstance(self);
        SendAwakeMessage(self);
    }

    void OnDestroy()
    {
        if (!static_cast<T*>(this)->isSingletonObject() || s_AwakeCount <= 0)
            return;
        if (--s_AwakeCount == 0)
        {
            s_AwakeMessageSent = false;
            SetInstance(nullptr);
        }
    }

private:
    static T* CurrentInstance()
    {
        T* current = static_cast<T*>(ScriptApi::HandleTarget(s_InstanceHandle));
        return OrvaneEngine::Object::op_Implicit(current) ? current : nullptr;
    }

    static T* FindInstance()
    {
        if (T* current = CurrentInstance())
            return current;
        ScriptArray* found = OrvaneEngine::Object::FindObjectsOfType(get_singletonType());
        if (found == nullptr)
            return nullptr;
        auto* objects = static_cast<Array<OrvaneEngine::Object*>*>(found);
        for (int32_t i = 0; i < objects->Count(); ++i)
        {
            T* candidate = ScriptCasts::TestCast<T>((*objects)[static_cast<uintptr_t>(i)]);
            if (candidate == nullptr || !candidate->isSingletonObject())
                continue;
            SendAwakeMessage(candidate);
            SetInstance(candidate);
            return candidate;
        }
        return nullptr;
    }

    static void SendAwakeMessage(T* target)
    {
        if (s_AwakeMessageSent)
            return;
        s_AwakeMessageSent = true;
        target->SendMessage(ScriptString::NewUtf8(kAwakeMessage), OrvaneEngine::SendMessageOptions::DontRequireReceiver);
    }

    static void SetInstance(T* instance)
    {
        ScriptApi::FreeHandle(s_InstanceHandle);
        s_InstanceHandle = ScriptApi::NewStrongHandle(instance);
    }

    inline static uint32_t s_InstanceHandle = 0;
    // Type objects are kept for good, so this needs no handle.
    inline static System::Type* s_SingletonType = nullptr;
    inline static int32_t s_AwakeCount = 0;
    inline static bool s_AwakeMessageSent = false;
};

}  // namespace AudioToolkit
