#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <vector>

#include "Runtime/core/memory/LabelAllocator.h"

// Growable array whose storage is taken under a memory label given at
// construction: LabeledArray<int> ids{LabelAllocator<int>(MemoryLabel::DynamicArray)};
template <class T>
using LabeledArray = std::vector<T, LabelAllocator<T>>;

namespace LabeledArrayDetail {

// A run of LeaveUninitialised arguments for elements of type T, as an
// iterator range the array inserts from. Inserting at the end only ever
// constructs from them; the conversion to T, which the array's insertion
// within the elements would assign from, gives a value-initialised T.
template <class T>
class UninitialisedRun {
public:
    struct Argument : LeaveUninitialised {
        operator T() const { return T{}; }
    };
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Argument;
    using difference_type = std::ptrdiff_t;
    using pointer = const Argument*;
    using reference = Argument;

    explicit UninitialisedRun(difference_type position) : m_Position(position) {}

    reference operator*() const { return {}; }
    reference operator[](difference_type) const { return {}; }
    UninitialisedRun& operator++() { ++m_Position; return *this; }
    UninitialisedRun operator++(int) { return UninitialisedRun(m_Position++); }
    UninitialisedRun& operator--() { --m_Position; return *this; }
    UninitialisedRun operator--(int) { return UninitialisedRun(m_Position--); }
    UninitialisedRun& operator+=(difference_type n) { m_Position += n; return *this; }
    UninitialisedRun& operator-=(difference_type n) { m_Position -= n; return *this; }
    UninitialisedRun operator+(difference_type n) const { return UninitialisedRun(m_Position + n); }
    UninitialisedRun operator-(difference_type n) const { return UninitialisedRun(m_Position - n); }
    difference_type operator-(const UninitialisedRun& other) const { return m_Position - other.m_Position; }
    auto operator<=>(const UninitialisedRun&) const = default;

private:
    difference_type m_Position;
};

} // namespace LabeledArrayDetail

// Grows array by count elements whose bytes are left as their storage was
// allocated (the array's own storage while its capacity lasts), for a caller
// that writes every byte of each (as a decoder filling the array it has
// sized) before anything reads them; only for types that such writes bring
// into being (trivially copyable and destructible).
template <class T>
    requires std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>
void AppendUninitialised(LabeledArray<T>& array, size_t count)
{
    using Run = LabeledArrayDetail::UninitialisedRun<T>;
    array.insert(array.end(), Run(0), Run(std::ptrdiff_t(count)));
}
