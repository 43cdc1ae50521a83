#pragma once

#include <type_traits>
#include <typeinfo>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/Object.h"

// Reports, once per instance id, that a reference expecting one class named an
// object of another (damaged data); the reference then resolves to null.
void ReportReferenceClassMismatch(InstanceID id, const Object& object, const std::type_info& expected);

// A persistent reference to an engine object of class T, held by instance id.
// Resolving finds the object in the instance-id map and, when it is not in
// memory, has the persistent manager load it from its file. An id naming an
// object that is not a T (nor of a class derived from it) resolves to null:
// ids come from files, and a damaged file may name any object. Main thread
// only.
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
        if constexpr (std::is_same_v<T, Object>) {
            return object;
        } else {
            if (object == nullptr || typeid(*object) == typeid(T))
                return static_cast<T*>(object);
            if (T* typed = dynamic_cast<T*>(object))
                return typed;
            ReportReferenceClassMismatch(id, *object, typeid(T));
            return nullptr;
        }
    }

    bool operator==(const PPtr& other) const = default;

private:
    InstanceID m_InstanceID = 0;
};
