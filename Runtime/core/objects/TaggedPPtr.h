#pragma once

#include <cstdint>

#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"

// A reference word to an engine object of class T that starts as an instance id
// (tagged with bit 0) and turns into the object pointer the first time it is
// followed. Resolving loads the object on demand and stores the pointer back;
// an id that does not resolve stays tagged. Main thread only.
template <class T>
class TaggedPPtr {
public:
    TaggedPPtr() = default;
    explicit TaggedPPtr(T* object) : m_Bits(reinterpret_cast<uintptr_t>(object)) {}

    static TaggedPPtr FromInstanceID(InstanceID id)
    {
        TaggedPPtr reference;
        reference.SetInstanceID(id);
        return reference;
    }

    // Stores the id tagged (0 stores null).
    void SetInstanceID(InstanceID id)
    {
        m_Bits = id == 0 ? 0 : (static_cast<uintptr_t>(static_cast<uint32_t>(id)) << 1) | kTagBit;
    }
    void SetObject(T* object) { m_Bits = reinterpret_cast<uintptr_t>(object); }
    void Clear() { m_Bits = 0; }

    bool IsNull() const { return m_Bits == 0; }
    bool IsResolved() const { return (m_Bits & kTagBit) == 0; }

    // The id of the target: the stored id while tagged, else the object's id.
    InstanceID GetInstanceID() const
    {
        if (!IsResolved())
            return static_cast<InstanceID>(static_cast<uint32_t>(m_Bits >> 1));
        const T* object = reinterpret_cast<const T*>(m_Bits);
        return object == nullptr ? 0 : object->GetInstanceID();
    }

    // The object, resolving and storing it when still tagged; null when the id
    // does not resolve. A word already resolved is read in place: only the
    // look-up is a call.
    [[gnu::always_inline]] T* Resolve()
    {
        if (IsResolved())
            return reinterpret_cast<T*>(m_Bits);
        return ResolveTagged();
    }

    // The pointer when already resolved, else null (never loads).
    T* GetResolvedOrNull() const { return IsResolved() ? reinterpret_cast<T*>(m_Bits) : nullptr; }

private:
    [[gnu::noinline]] T* ResolveTagged()
    {
        T* object = PPtr<T>::Resolve(GetInstanceID());
        if (object != nullptr)
            m_Bits = reinterpret_cast<uintptr_t>(object);
        return object;
    }

    static constexpr uintptr_t kTagBit = 1;
    uintptr_t m_Bits = 0;
};
