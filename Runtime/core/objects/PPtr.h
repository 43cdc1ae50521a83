#pragma once

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/Object.h"

// A persistent reference to an engine object of class T, held by instance id.
// Resolving finds the object in the instance-id map and, when it is not in
// memory, has the persistent manager load it from its file. The id must name an
// object of class T (or of a class derived from it). Main thread only.
template <class T>
class PPtr {
public:
    PPtr() = default;
    explicit PPtr(InstanceID id) : m_InstanceID(id) {}
    explicit PPtr(const T* object) : m_InstanceID(object == nullptr ? 0 : object->GetInstanceID()) {}

    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }

    // The object, loading it when needed; null for 0, unknown and unloadable ids.
    T* Resolve() const { return Resolve(m_InstanceID); }
    static T* Resolve(InstanceID id)
    {
        if (id == 0)
            return nullptr;
        Object* object = Object::FindInstanceID(id);
        if (object == nullptr)
            object = Object::LoadPersistentObject(id);
        return static_cast<T*>(object);
    }

    bool operator==(const PPtr& other) const = default;

private:
    InstanceID m_InstanceID = 0;
};
