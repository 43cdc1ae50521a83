#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace OrvaneEngine::CanvasUI {

// An ordered collection of distinct items with constant-time membership and
// removal: removing moves the last item into the freed position, so order is
// not kept. Callers iterate by position (there is no enumerator). Main
// thread only; items are held, not owned.
template <class T>
class IndexedUniqueList {
public:
    // Appends the item unless it is already listed.
    void Add(const T& item)
    {
        if (m_IndexOf.contains(item))
            return;
        m_Items.push_back(item);
        m_IndexOf.emplace(item, static_cast<int32_t>(m_Items.size()) - 1);
    }

    // False when the item is absent.
    bool Remove(const T& item)
    {
        auto found = m_IndexOf.find(item);
        if (found == m_IndexOf.end())
            return false;
        RemoveAt(found->second);
        return true;
    }

    // The last item moves into the position. Throws std::out_of_range for a
    // position outside the list.
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        m_IndexOf.erase(m_Items[index]);
        const int32_t last = Count() - 1;
        if (index != last)
        {
            m_Items[index] = m_Items[last];
            m_IndexOf[m_Items[index]] = index;
        }
        m_Items.pop_back();
    }

    bool Contains(const T& item) const { return m_IndexOf.contains(item); }
    // -1 when absent.
    int32_t IndexOf(const T& item) const
    {
        auto found = m_IndexOf.find(item);
        return found == m_IndexOf.end() ? -1 : found->second;
    }
    int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
    bool IsReadOnly() const { return false; }

    const T& operator[](int32_t index) const
    {
        CheckIndex(index);
        return m_Items[index];
    }
    // The old item leaves the map; the new one is mapped to the position.
    void Set(int32_t index, const T& item)
    {
        CheckIndex(index);
        m_IndexOf.erase(m_Items[index]);
        m_Items[index] = item;
        m_IndexOf[item] = index;
    }

    void Clear()
    {
        m_Items.clear();
        m_IndexOf.clear();
    }

    // Copies the items into `array` from `start` on; the array must hold them.
    void CopyTo(T* array, int32_t start) const { std::copy(m_Items.begin(), m_Items.end(), array + start); }

    // Removes every item the predicate accepts; a position is examined again
    // after a removal, since it then holds the former last item.
    template <class Predicate>
    void RemoveAll(Predicate&& accepts)
    {
        int32_t i = 0;
        while (i < Count())
        {
            if (accepts(m_Items[i]))
                Remove(m_Items[i]);
            else
                ++i;
        }
    }

    // Sorts with a comparison answering <0, 0 or >0, then remaps positions.
    template <class Comparison>
    void Sort(Comparison&& compare)
    {
        std::sort(m_Items.begin(), m_Items.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
        for (int32_t i = 0; i < Count(); ++i)
            m_IndexOf[m_Items[i]] = i;
    }

    // Inserting at a position would break the removal scheme.
    [[noreturn]] void Insert(int32_t, const T&) { throw std::logic_error("IndexedUniqueList does not insert"); }

    // Keeps room for that many items without growing during an update.
    void Reserve(int32_t count)
    {
        m_Items.reserve(count);
        m_IndexOf.reserve(count);
    }

private:
    void CheckIndex(int32_t index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("IndexedUniqueList position out of range");
    }

    std::vector<T> m_Items;
    std::unordered_map<T, int32_t> m_IndexOf;
};

}  // namespace OrvaneEngine::CanvasUI
