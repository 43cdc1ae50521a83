#pragma once

// The toolkit's growable list. Its storage is public: callers read and write
// `buffer` and `size` directly (index the storage from 0 to size - 1, hand
// the arrays to mesh upload). Clear keeps the storage, so a list refilled
// every frame stops allocating once it has reached its working size; the
// storage only shrinks through Trim, ToArray and Release.
//
// Growth: 32 slots at first, then twice the capacity, never below 32.
// Contains, IndexOf and Remove compare elements with BufferListEquality<T>:
// value types field by field (floats equal when they compare equal or are
// both NaN, not the vector types' tolerant operators), references by
// identity. Main thread only.
//
// Failures: get_Item and set_Item outside [0, capacity) raise
// "System"."IndexOutOfRangeException", without storage
// "System"."NullReferenceException"; Sort with an absent comparison raises a
// null reference once a pair is compared; the enumerator's Reset raises
// "System"."NotSupportedException". Other indices are ignored.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Pelk {

namespace BufferListSupport {

[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseNullReference();
[[noreturn]] void RaiseNotSupported();

// Equal as the list compares floats: equal, or both NaN.
inline bool SameFloat(float a, float b) { return OrvaneEngine::ValueTypeSupport::FloatEquals(a, b); }

}  // namespace BufferListSupport

// Element equality of a list instance. Records without an equality of their
// own specialise it field by field (see the types of the event camera and
// the typewriter effect).
template <class T>
struct BufferListEquality {
    static bool Equal(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return BufferListSupport::SameFloat(a, b);
        else
            return a == b;
    }
};
template <>
struct BufferListEquality<OrvaneEngine::Vector2> {
    static bool Equal(const OrvaneEngine::Vector2& a, const OrvaneEngine::Vector2& b)
    {
        return BufferListSupport::SameFloat(a.x, b.x) && BufferListSupport::SameFloat(a.y, b.y);
    }
};
template <>
struct BufferListEquality<OrvaneEngine::Vector3> {
    static bool Equal(const OrvaneEngine::Vector3& a, const OrvaneEngine::Vector3& b)
    {
        return BufferListSupport::SameFloat(a.x, b.x) && BufferListSupport::SameFloat(a.y, b.y) &&
               BufferListSupport::SameFloat(a.z, b.z);
    }
};
template <>
struct BufferListEquality<OrvaneEngine::Vector4> {
    static bool Equal(const OrvaneEngine::Vector4& a, const OrvaneEngine::Vector4& b)
    {
        return BufferListSupport::SameFloat(a.x, b.x) && BufferListSupport::SameFloat(a.y, b.y) &&
               BufferListSupport::SameFloat(a.z, b.z) && BufferListSupport::SameFloat(a.w, b.w);
    }
};
template <>
struct BufferListEquality<OrvaneEngine::Color> {
    static bool Equal(const OrvaneEngine::Color& a, const OrvaneEngine::Color& b)
    {
        return BufferListSupport::SameFloat(a.r, b.r) && BufferListSupport::SameFloat(a.g, b.g) &&
               BufferListSupport::SameFloat(a.b, b.b) && BufferListSupport::SameFloat(a.a, b.a);
    }
};
template <>
struct BufferListEquality<OrvaneEngine::Color32> {
    static bool Equal(const OrvaneEngine::Color32& a, const OrvaneEngine::Color32& b)
    {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    }
};

struct BufferListDefinition {
    static constexpr const char* kFullName = "Pelk.BufferList`1";
};

template <class T>
class BufferList : public ScriptObject {
public:
    // Greater than 0: left must come after right; 0 or less: keep the order.
    using ItemComparison = int32_t (*)(T left, T right);

    // Walks the list as it stands at each step: elements added during the
    // walk are seen, a Clear or Release ends it at the next step.
    struct Enumerator {
        static constexpr int32_t kNotStarted = 0;
        static constexpr int32_t kSuspended = 1;
        static constexpr int32_t kFinished = -1;

        BufferList* list = nullptr;
        int32_t index = 0;
        int32_t state = kNotStarted;
        T current{};

        T get_Current() const { return current; }
        bool MoveNext()
        {
            if (state == kNotStarted)
            {
                if (list->buffer == nullptr)
                    return Finish();
                index = 0;
            }
            else if (state == kSuspended)
                ++index;
            else
                return false;
            if (index >= list->size)
                return Finish();
            current = list->Items()[index];
            state = kSuspended;
            return true;
        }
        void Dispose() { state = kFinished; }
        [[noreturn]] void Reset() { BufferListSupport::RaiseNotSupported(); }

    private:
        bool Finish()
        {
            state = kFinished;
            return false;
        }
    };

    Array<T>* buffer = nullptr;
    int32_t size = 0;

    // A new empty list, without storage.
    static BufferList* New() { return NewScriptObject<BufferList>(); }

    // The storage's length (0 without storage).
    int32_t Capacity() const { return buffer == nullptr ? 0 : buffer->Count(); }
    // The storage's first element; only valid with storage.
    T* Items() { return buffer->Elements(); }
    // Unchecked slot access for the geometry code (index within the storage).
    T& operator[](int32_t index) { return Items()[index]; }

    Enumerator GetEnumerator() { return Enumerator{this}; }

    // Checked against the capacity, not against size.
    T get_Item(int32_t index) { return *Slot(index); }
    void set_Item(int32_t index, T value) { *Slot(index) = value; }

    void Grow()
    {
        const int32_t capacity = buffer == nullptr ? 32 : std::max(2 * buffer->Count(), 32);
        Array<T>* grown = Array<T>::New(capacity);
        if (buffer != nullptr && size > 0)
            std::copy_n(buffer->Elements(), buffer->Count(), grown->Elements());
        buffer = grown;
    }
    void Trim()
    {
        if (size <= 0)
            buffer = nullptr;
        else if (size < buffer->Count())
            Reallocate(size);
    }
    void Clear() { size = 0; }
    void Release()
    {
        size = 0;
        buffer = nullptr;
    }
    void Add(T item)
    {
        if (buffer == nullptr || size == buffer->Count())
            Grow();
        Items()[size++] = item;
    }
    // Inserts at index when it lies within the elements, else appends.
    void Insert(int32_t index, T item)
    {
        if (buffer == nullptr || size == buffer->Count())
            Grow();
        if (index < 0 || index >= size)
        {
            Add(item);
            return;
        }
        T* items = Items();
        std::copy_backward(items + index, items + size, items + size + 1);
        items[index] = item;
        ++size;
    }
    bool Contains(T item) { return IndexOf(item) >= 0; }
    int32_t IndexOf(T item)
    {
        if (buffer == nullptr)
            return -1;
        for (int32_t i = 0; i < size; ++i)
            if (BufferListEquality<T>::Equal(Items()[i], item))
                return i;
        return -1;
    }
    bool Remove(T item)
    {
        const int32_t at = IndexOf(item);
        if (at < 0)
            return false;
        RemoveAt(at);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        if (buffer == nullptr || index < 0 || index >= size)
            return;
        T* items = Items();
        --size;
        items[index] = T{};
        std::copy(items + index + 1, items + size + 1, items + index);
        items[size] = T{};
    }
    // The last element, removed; T's default when there is none.
    T Pop()
    {
        if (buffer == nullptr || size == 0)
            return T{};
        T* items = Items();
        --size;
        T taken = items[size];
        items[size] = T{};
        return taken;
    }
    // Trims, then hands out the list's own storage (absent when empty).
    Array<T>* ToArray()
    {
        Trim();
        return buffer;
    }
    // Adjacent compare-and-swap passes from a moving start; only results
    // above 0 swap, so equal elements keep their order.
    void Sort(ItemComparison comparison)
    {
        SortBy([comparison](const T& left, const T& right) {
            if (comparison == nullptr)
                BufferListSupport::RaiseNullReference();
            return comparison(left, right);
        });
    }
    template <class Compare>
    void SortBy(Compare compare)
    {
        const int32_t last = size - 1;
        int32_t start = 0;
        bool changed = true;
        while (changed)
        {
            changed = false;
            for (int32_t i = start; i < last; ++i)
            {
                T* items = Items();
                if (compare(items[i], items[i + 1]) > 0)
                {
                    std::swap(items[i], items[i + 1]);
                    changed = true;
                }
                else if (!changed)
                    start = i == 0 ? 0 : i - 1;
            }
        }
    }

    static ScriptClass* ScriptGenericClass(ScriptRuntime& runtime)
    {
        return runtime.GenericInstanceClass(typeid(BufferListDefinition), {ScriptReflection::Resolve<T>(runtime)},
                                            &Describe);
    }

private:
    T* Slot(int32_t index)
    {
        if (buffer == nullptr)
            BufferListSupport::RaiseNullReference();
        if (index < 0 || index >= buffer->Count())
            BufferListSupport::RaiseIndexOutOfRange();
        return Items() + index;
    }
    void Reallocate(int32_t capacity)
    {
        Array<T>* fitted = Array<T>::New(capacity);
        std::copy_n(Items(), size, fitted->Elements());
        buffer = fitted;
    }
    // The instance's two fields, so the collector traces the storage.
    static const ScriptClassDescription& Describe()
    {
        using Self = BufferList<T>;
        static const ScriptMemberDescription members[] = {
            ScriptReflection::MakeField<Self>("buffer", &Self::buffer, kFieldPublic),
            ScriptReflection::MakeField<Self>("size", &Self::size, kFieldPublic)};
        static const ScriptClassDescription description = ScriptReflection::Describe<Self>(
            BufferListDefinition::kFullName, &ScriptReflection::ResolveBase<ScriptObject>, ScriptClassShape::Class,
            members, std::size(members));
        return description;
    }
};

}  // namespace Pelk
