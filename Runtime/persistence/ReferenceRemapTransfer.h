#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TransferTraits.h"

// Visits every persistent reference of an object through a GenerateIDFunctor;
// with write-back the returned id replaces the stored one. Fields that hold no
// reference are ignored. See BinaryWriteTransfer.h for how a class declares
// its fields; the remap routine is the same template:
//
//   ReferenceRemapTransfer remap(0, /*writeBack*/ true);
//   remap.SetGenerateIDFunctor(&myFunctor);
//   object->TransferReferences(remap);
class ReferenceRemapTransfer {
public:
    ReferenceRemapTransfer(uint32_t options, bool writeBack);

    uint32_t GetOptions() const { return m_Options; }
    bool IsSkipHierarchyLinks() const { return (m_Options & kSkipHierarchyLinks) != 0; }
    // One pointer the object being transferred may set for the records it
    // transfers inside itself (the arena of a compiled animation constant).
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    int32_t GetMetaFlags() const { return m_CurrentFlags; }
    bool IsWriteBack() const { return m_WriteBack; }

    void PushMetaFlags(int32_t flags);
    void PopMetaFlags();

    template <class T>
    void Transfer(T& value, const char* name, int32_t metaFlags = 0);

    void AlignTo4() {}
    // Passes one reference id through the functor; returns what to store.
    InstanceID RemapReference(InstanceID id, int32_t metaFlags);

private:
    uint32_t m_Options;
    void* m_UserData = nullptr;
    GenerateIDFunctor* m_Functor = nullptr;
    LabeledArray<int32_t> m_FlagStack;
    int32_t m_CurrentFlags = 0;
    bool m_WriteBack;
};

template <class T>
void ReferenceRemapTransfer::Transfer(T& value, const char*, int32_t metaFlags)
{
    using namespace transfer_traits;
    if constexpr (IsPPtr<T>::value) {
        const InstanceID id = RemapReference(value.GetInstanceID(), metaFlags);
        if (m_WriteBack)
            value.SetInstanceID(id);
    } else if constexpr (IsPair<T>::value) {
        if (metaFlags != 0)
            PushMetaFlags(metaFlags);
        Transfer(value.first, "first");
        Transfer(value.second, "second");
        if (metaFlags != 0)
            PopMetaFlags();
    } else if constexpr (IsVector<T>::value) {
        using Element = typename T::value_type;
        if constexpr (!kIsPrimitive<Element> && !std::is_same_v<Element, CoreString>) {
            if (metaFlags != 0)
                PushMetaFlags(metaFlags);
            for (auto& element : value)
                Transfer(element, "data");
            if (metaFlags != 0)
                PopMetaFlags();
        }
    } else if constexpr (HasTransferMember<T, ReferenceRemapTransfer>) {
        if (metaFlags != 0)
            PushMetaFlags(metaFlags);
        value.Transfer(*this);
        if (metaFlags != 0)
            PopMetaFlags();
    } else {
        static_assert(kIsPrimitive<T> || std::is_same_v<T, CoreString>,
                      "field type not supported by the transfer visitors");
    }
}
