#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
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
            if (object == nullptr)
                return nullptr;
            const std::type_info& type = typeid(*object);
            std::atomic<const std::type_info*>& seen = s_DerivedTypes[std::hash<const void*>{}(&type) % kDerivedTypeSlots];
            if (type == typeid(T) || seen.load(std::memory_order_relaxed) == &type)
                return static_cast<T*>(object);
            if (T* typed = dynamic_cast<T*>(object)) {
                seen.store(&type, std::memory_order_relaxed);
                return typed;
            }
            ReportReferenceClassMismatch(id, *object, typeid(T));
            return nullptr;
        }
    }

    bool operator==(const PPtr& other) const = default;

private:
    // Dynamic types found to derive from T, so that a reference to a base
    // class checks a resolved object with one comparison, not a cast that
    // walks the class hierarchy; a slot only ever holds a type that derives.
    static constexpr size_t kDerivedTypeSlots = 8;
    static inline std::atomic<const std::type_info*> s_DerivedTypes[kDerivedTypeSlots] = {};

    InstanceID m_InstanceID = 0;
};
