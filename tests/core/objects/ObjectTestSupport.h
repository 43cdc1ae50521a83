#pragma once

#include <map>
#include <vector>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/ScriptObjectHandles.h"

// Runtime set-up as the engine start does it: memory, the runtime callbacks
// (instance-id map, registry tables, event pool), then the class list.
inline void StartObjectRuntime(bool registerClasses = true)
{
    GetAllocationManager().ThreadInitialize();
    RunRuntimeInitCallbacks();
    if (registerClasses)
    {
        RegisterClassList();
        RegisterAllClasses();
    }
}

// A persistent manager over an in-memory table of (instance id -> class id).
// Reading creates the object with its file id and registers it, as the real
// manager's main-thread read does.
class InMemoryPersistentManager : public PathNamePersistentManager {
public:
    std::map<InstanceID, ClassID> stored;
    std::vector<InstanceID> reads;
    std::vector<InstanceID> threadedReads;
    std::vector<std::pair<InstanceID, int>> detaches;
    int lockDepth = 0;

    InMemoryPersistentManager() { SetPersistentManagerInstance(this); }
    ~InMemoryPersistentManager() override { SetPersistentManagerInstance(nullptr); }

    void Lock() override { ++lockDepth; }
    void Unlock() override { --lockDepth; }

    Object* ReadObject(InstanceID id) override
    {
        reads.push_back(id);
        auto it = stored.find(id);
        if (it == stored.end())
            return nullptr;
        Object* object = Object::CreateByClassID(it->second, id, MemoryLabel::BaseObject, ObjectCreationMode::Register);
        if (object != nullptr)
            Object::SetPersistent(object, true);
        return object;
    }
    Object* ReadObjectForIntegration(InstanceID id) override
    {
        threadedReads.push_back(id);
        auto it = stored.find(id);
        if (it == stored.end())
            return nullptr;
        return Object::CreateByClassID(it->second, id, MemoryLabel::BaseObject, ObjectCreationMode::LoadingThread);
    }
    bool IsObjectAvailable(InstanceID id) override { return stored.count(id) != 0; }
    void DetachObject(InstanceID id, int mode) override
    {
        detaches.emplace_back(id, mode);
        if (Object* object = Object::FindInstanceID(id))
            Object::SetPersistent(object, false);
    }
    SerializedObjectReference InstanceIDToLocalRef(InstanceID id) override
    {
        return stored.count(id) != 0 ? SerializedObjectReference{0, id / 2} : SerializedObjectReference{};
    }
    InstanceID LocalRefToInstanceID(SerializedObjectReference reference) override
    {
        return reference.fileID == 0 ? reference.pathID * 2 : 0;
    }
};

// A script-side engine-object wrapper as the script runtime lays it out: the
// instance id, then the cached native pointer.
struct FakeWrapper {
    InstanceID instanceID = 0;
    Object* cachedPointer = nullptr;
};

inline ScriptObject* AsScriptObject(FakeWrapper& wrapper) { return reinterpret_cast<ScriptObject*>(&wrapper); }

// Handles that count what is alive.
class FakeScriptHandles : public ScriptObjectHandles {
public:
    std::map<uint32_t, ScriptObject*> live;
    uint32_t nextHandle = 1;

    FakeScriptHandles() { SetScriptObjectHandles(this); }
    ~FakeScriptHandles() override { SetScriptObjectHandles(nullptr); }

    uint32_t NewStrongHandle(ScriptObject* object) override
    {
        live[nextHandle] = object;
        return nextHandle++;
    }
    void FreeHandle(uint32_t handle) override { live.erase(handle); }
    InstanceID WrapperInstanceID(ScriptObject* wrapper) override
    {
        return wrapper == nullptr ? 0 : reinterpret_cast<FakeWrapper*>(wrapper)->instanceID;
    }
    Object* WrapperCachedPointer(ScriptObject* wrapper) override
    {
        return wrapper == nullptr ? nullptr : reinterpret_cast<FakeWrapper*>(wrapper)->cachedPointer;
    }
    void SetWrapperCachedPointer(ScriptObject* wrapper, Object* object) override
    {
        if (wrapper != nullptr)
            reinterpret_cast<FakeWrapper*>(wrapper)->cachedPointer = object;
    }
};

// Binds a wrapper to an object the way the script runtime does.
inline void BindWrapper(Object* object, FakeWrapper& wrapper)
{
    wrapper.instanceID = object->GetInstanceID();
    wrapper.cachedPointer = object;
    Object::SetScriptObject(object, AsScriptObject(wrapper));
}
